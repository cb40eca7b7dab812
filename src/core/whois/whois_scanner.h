#pragma once
// The whois source: one server slot per record of the server table, sixteen result
// fields, and request histories kept per cell across workers.

#include "engine/korv_scanner.h"
#include "whois/whois_connection.h"
#include "whois/whois_servers.h"

namespace korv {

class TWhoisScanner : public TKorvScanner {
public:
    // The table in use when the scanner is made; it stays the scanner's for its life.
    explicit TWhoisScanner(std::shared_ptr<const TWhoisServerTable> table = CurrentWhoisServerTable());
    ~TWhoisScanner() override;

    bool ItemFitsServer(const TDomainItems& list, int row, int slot) const override;
    bool ItemFitsAnyServer(const TDomainItems& list, int row) const override;
    std::string ServerName(int slot) const override { return hosts_.Host(slot); }
    // Reads the source's settings and the servers' hosts ("WhoisServers").
    void LoadSettings(const IniFile& ini) override;

    // The hosts this source's workers connect to; a change reaches the workers
    // started afterwards.
    TWhoisHosts& ServerHosts() { return hosts_; }
    const TWhoisHosts& ServerHosts() const { return hosts_; }
    // Tests answer referrals on a loopback server's own port; the program asks port 43.
    void SetReferralPort(uint16_t port) { referralPort_ = port; }
    const TWhoisServerTable& ServerTable() const { return *table_; }

protected:
    std::unique_ptr<TKorvThread> CreateWorker(const TWorkerConfig& config,
                                              TRequests history) override;
    void ConfigureWorker(TWorkerConfig& config) const override;
    void ThreadDone(TKorvThread& worker) override;

private:
    std::shared_ptr<const TWhoisServerTable> table_;
    TWhoisHosts hosts_;
    uint16_t referralPort_ = kWhoisPort;
};

} // namespace korv

#pragma once
// The whois source: one server slot per record of the server table, sixteen result
// fields, and request histories kept per cell across workers.

#include <atomic>

#include "engine/korv_scanner.h"
#include "net/rdap_request.h"
#include "whois/whois_connection.h"
#include "whois/whois_servers.h"

namespace korv {

// How the records of the two protocols share a zone that both serve.
enum class RdapUse : int {
    Both = 0,   // either record's cells take the zone's rows
    Off = 1,    // RDAP records take no row
    Prefer = 2, // port-43 records leave the zones an RDAP record serves to it
};

class TWhoisScanner : public TKorvScanner {
public:
    // The table in use when the scanner is made; it stays the scanner's for its life.
    explicit TWhoisScanner(std::shared_ptr<const TWhoisServerTable> table = CurrentWhoisServerTable());
    ~TWhoisScanner() override;

    bool ItemFitsServer(const TDomainItems& list, int row, int slot) const override;
    bool ItemFitsAnyServer(const TDomainItems& list, int row) const override;
    // The server column: a port-43 record's host, an RDAP record's host out of its URL.
    std::string ServerName(int slot) const override;
    // Reads the source's settings (with "Rdap", an RdapUse), the servers' hosts
    // ("WhoisServers") and the CA trusted for RDAP ("Network", "CaFile").
    void LoadSettings(const IniFile& ini) override;
    void SaveSettings(IniFile& ini) const override;
    RdapUse RdapMode() const { return rdapUse_.load(); }
    void SetRdapMode(RdapUse use) { rdapUse_ = use; }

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
    std::atomic<RdapUse> rdapUse_{RdapUse::Both};
    net::RdapRequestOptions rdapOptions_;
    // The zones some RDAP record serves, and those some port-43 record serves.
    TZoneSet rdapZones_, port43Zones_;
};

} // namespace korv

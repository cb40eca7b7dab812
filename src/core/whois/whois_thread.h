#pragma once
// The whois worker: queries one domain at a time on its own connection (with one
// referral to the registrar's server when the registry names one) and reads the
// reply into the whois result fields.

#include "engine/korv_thread.h"
#include "whois/whois_connection.h"
#include "whois/whois_result.h"

namespace korv {

class TWhoisThread : public TKorvThread {
public:
    TWhoisThread(const TWorkerConfig& config, TRequests history);
    ~TWhoisThread() override;

    std::string GetReplyText() const override { return connection_.Reply(); }
    void StopWorker() override;
    // Before Start.
    void SetReferralPort(uint16_t port) { connection_.SetReferralPort(port); }

    // Only after Join.
    const WhoisResult& Result() const { return result_; }

protected:
    TValue GetResultValue(int index) const override;
    void SetResultValue(int index, const TValue& value) override;
    bool DoRequest() override;
    void SetDomainName(const std::string& name) override;
    void SetZone(int zone) override;

private:
    TWhIsP connection_;
    WhoisResult result_;
};

} // namespace korv

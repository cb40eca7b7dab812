#pragma once
// The whois worker: queries one domain at a time on its own connection (with one
// referral to the registrar's server when the registry names one) and reads the
// reply into the whois result fields.

#include "engine/korv_thread.h"
#include "whois/whois_connection.h"
#include "whois/whois_result.h"
#include "whois/whois_servers.h"

namespace korv {

class TWhoisThread : public TKorvThread {
public:
    TWhoisThread(const TWorkerConfig& config, TRequests history,
                 std::shared_ptr<const TWhoisServerTable> table);
    ~TWhoisThread() override;

    // The reply as shown: in UTF-8 for records whose registry answers in an 8-bit set.
    std::string GetReplyText() const override { return reply_; }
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
    std::shared_ptr<const TWhoisServerTable> table_;
    const TWhoisServer* record_; // of the worker's slot; null for a slot with no record
    TWhIsP connection_;
    WhoisResult result_;
    std::string reply_;
};

} // namespace korv

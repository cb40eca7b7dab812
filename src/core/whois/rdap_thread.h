#pragma once
// The worker of an RDAP record of the whois source: one RDAP query per row, read into the
// same result fields a whois reply fills. A 429 holds the cell for its Retry-After and
// asks again; only a server that keeps refusing bans the cell.

#include <string>

#include "engine/korv_thread.h"
#include "net/rdap_request.h"
#include "whois/whois_result.h"

namespace korv {

// 429s in a row for one name before the cell is banned until the user clears the bans.
constexpr int kRdapOverLimitRetries = 3;

class TRdapThread : public TKorvThread {
public:
    // The record's base URL is the config's ServerHost; `options` carry the trusted CA
    // and limits (the time-out comes from the source, the proxy from the cell).
    TRdapThread(const TWorkerConfig& config, TRequests history, net::RdapRequestOptions options);
    ~TRdapThread() override;

    std::string GetReplyText() const override { return reply_; }
    void StopWorker() override;
    // Only after Join.
    const WhoisResult& Result() const { return result_; }

protected:
    TValue GetResultValue(int index) const override;
    void SetResultValue(int index, const TValue& value) override;
    bool DoRequest() override;

private:
    // Sleeps `seconds` in steps; false when the worker was stopped meanwhile.
    bool HoldFor(long seconds);
    std::string AceName() const;

    net::RdapClient client_;
    net::RdapRequestOptions options_;
    WhoisResult result_;
    std::string reply_;
};

} // namespace korv

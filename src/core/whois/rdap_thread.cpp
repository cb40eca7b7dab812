/*
 * Runs RDAP queries on a worker thread. Each DoRequest builds the ACE form of the row's name and
 * zone and queries the record's base URL through the thread's own client. It stores the result and
 * reply text, which the value accessors then expose. A banned answer makes the worker sleep for
 * the server's wait and ask again, up to kRdapOverLimitRetries attempts. Stopping the worker also
 * aborts the client, so a request in flight ends.
 */
#include "whois/rdap_thread.h"

#include <chrono>

#include "engine/korv_scanner.h"
#include "model/idn.h"
#include "model/zones.h"
#include "whois/rdap_query.h"
#include "whois/whois_result_values.h"

namespace korv {

TRdapThread::TRdapThread(const TWorkerConfig& config, TRequests history,
                         net::RdapRequestOptions options)
    : TKorvThread(config, std::move(history)), options_(std::move(options)) {
    // The host is always copied, so an empty host turns the proxy off; port and credentials are
    // copied only along with a host.
    options_.proxyHost = config.Proxy.Host;
    if (!config.Proxy.Host.empty()) {
        options_.proxyPort = config.Proxy.Port;
        options_.proxyUser = config.Proxy.User;
        options_.proxyPassword = config.Proxy.Password;
    }
}

TRdapThread::~TRdapThread() {
    // The thread must be gone before the client it uses.
    StopWorker();
    Join();
}

TValue TRdapThread::GetResultValue(int index) const {
    return WhoisResultValue(result_, index, Slot(), LastRequestTime());
}

void TRdapThread::SetResultValue(int index, const TValue& value) {
    SetWhoisResultValue(result_, index, value);
}

void TRdapThread::StopWorker() {
    TKorvThread::StopWorker();
    // Aborting the client after the base stop lets a pending request return at once rather than at
    // its time-out.
    client_.abort();
}

std::string TRdapThread::AceName() const {
    // Name and zone are converted to ACE separately and joined by a dot.
    return Utf8ToAce(DomainName()) + "." + Utf8ToAce(ZoneName(Zone()));
}

bool TRdapThread::HoldFor(long seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        // Each step sleeps at most kWaitStepMs, and the last one sleeps the rest plus 1 ms so a
        // sub-millisecond remainder does not spin. A false SleepStep means the worker was stopped.
        if (!SleepStep(int(std::min<long long>(left.count() + 1, kWaitStepMs)))) return false;
    }
    return true;
}

bool TRdapThread::DoRequest() {
    // The time-out is read from the source again on every request.
    options_.timeoutMs = Config().Source->TimeOut;
    const std::string name = AceName();
    for (int attempt = 1;; ++attempt) {
        RdapQueryOutcome outcome =
            QueryRdap(client_, Config().ServerHost, name, options_, NowLocal());
        // Every attempt, retries included, is recorded as a request.
        RecordRequest();
        result_ = std::move(outcome.result);
        reply_ = std::move(outcome.replyText);
        if (result_.State != rcErrBanned || attempt == kRdapOverLimitRetries) break;
        // The server said when to ask again: the cell asks nothing until then.
        if (!HoldFor(outcome.banSeconds)) {
            // A stop during the wait turns the ban into an access error.
            result_.State = rcErrNotAccess;
            break;
        }
    }
    // Only states ordered above rcErrNotAccess count as a successful request.
    return result_.State > rcErrNotAccess;
}

} // namespace korv

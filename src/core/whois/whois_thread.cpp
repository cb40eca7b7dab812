/*
 * Runs one whois query per domain for the worker's slot. The constructor binds the connection to
 * the slot's host, query form and proxy, and SetDomainName and SetZone pass name and zone on to
 * the connection as well as to the base worker. DoRequest queries (following one referral), counts
 * the request against the limit, converts the reply's charset and hands the split lines to the
 * analysis, which fills result_. StopWorker aborts the connection so a blocked query ends, which
 * the destructor needs before joining.
 */
#include "whois/whois_thread.h"

#include "engine/korv_scanner.h"
#include "whois/reply_charset.h"
#include "whois/reply_lines.h"
#include "whois/whois_analysis.h"
#include "whois/whois_query.h"
#include "whois/whois_result_values.h"

namespace korv {

// record_ points into table_'s records: table_ is declared first, so it is set before record_ is
// taken and keeps that record alive. A null table, or a slot outside it, leaves record_ null.
TWhoisThread::TWhoisThread(const TWorkerConfig& config, TRequests history,
                           std::shared_ptr<const TWhoisServerTable> table)
    : TKorvThread(config, std::move(history)), table_(std::move(table)),
      record_(table_ ? table_->Record(config.Slot) : nullptr) {
    connection_.SetHost(config.ServerHost);
    // Only data records carry a query form; built-in records keep the connection's default form.
    if (record_ && IsDataRecord(config.Slot))
        connection_.SetQueryForm({record_->QueryPrefix, record_->QuerySuffix, record_->QueryUtf8});
    const TProxyData& proxy = config.Proxy;
    connection_.SetProxyHost(proxy.Host);
    // Port, user and password are set only together with a proxy host.
    if (!proxy.Host.empty()) {
        connection_.SetProxyPort(std::to_string(proxy.Port));
        connection_.SetProxyUser(proxy.User);
        connection_.SetProxyPassword(proxy.Password);
    }
}

TWhoisThread::~TWhoisThread() {
    // The thread must be gone before the connection it uses.
    StopWorker();
    // StopWorker has aborted the connection, so a thread waiting on its socket returns and Join
    // can finish.
    Join();
}

TValue TWhoisThread::GetResultValue(int index) const {
    // Slot and last request time go in so the result values can report them alongside the parsed
    // fields.
    return WhoisResultValue(result_, index, Slot(), LastRequestTime());
}

void TWhoisThread::SetResultValue(int index, const TValue& value) {
    SetWhoisResultValue(result_, index, value);
}

void TWhoisThread::SetDomainName(const std::string& name) {
    TKorvThread::SetDomainName(name);
    // The connection sends the name it holds, so the base worker alone is not enough.
    connection_.SetName(name);
}

void TWhoisThread::SetZone(int zone) {
    TKorvThread::SetZone(zone);
    connection_.SetZone(TDomainZone(zone));
}

void TWhoisThread::StopWorker() {
    TKorvThread::StopWorker();
    connection_.Abort();
}

bool TWhoisThread::DoRequest() {
    // The timeout is read again for each request, so a changed setting applies from the next
    // domain.
    connection_.SetTimeout(Config().Source->TimeOut);
    const WhoisQueryOutcome outcome = QueryWithReferral(connection_);
    // Cleared for each domain, so no field of the previous domain survives into this result.
    result_.reset();
    // One time stamp per domain, referral or not; a stop that came before the query
    // was sent spent nothing of the server's limit.
    const bool stoppedUnsent =
        connection_.LastError() == net::SocketError::Aborted && connection_.SentLines().empty();
    // Aborted with no line sent means the server saw nothing; any other outcome, failures
    // included, counts against the limit.
    if (!stoppedUnsent) RecordRequest();
    // Without a record the reply is shown as received.
    reply_ = record_ ? ReplyToUtf8(connection_.Reply(), record_->Charset) : connection_.Reply();
    // No answer, or no record to read it by, ends as rcErrNotAccess without analysis.
    if (!outcome.answered || !record_) {
        result_.State = rcErrNotAccess;
        return false;
    }
    // Starting state that the analysis may replace; a reply the analysis cannot read becomes
    // rcErrNotRecogn.
    result_.State = rcWait4Request;
    const ReplyLines lines = SplitReplyLines(reply_);
    if (!AnalyzeWhoisReply(TDomainZone(Zone()), *record_, Slot(), lines, outcome.referral, result_,
                           NowLocal()))
        result_.State = rcErrNotRecogn;
    // Success means a final state ordered above rcErrNotAccess in its enum.
    return result_.State > rcErrNotAccess;
}

} // namespace korv

/*
 * Runs one RDAP lookup and turns it into an RdapQueryOutcome. The request goes out through the
 * caller's client with its body limit capped. An incomplete answer becomes an access error
 * carrying the client's reason. A complete one is read by ReadRdapAnswer into the result fields,
 * and its status line and body become the reply text.
 */
#include "whois/rdap_query.h"

#include <algorithm>

#include "text/strings.h"
#include "whois/rdap_answer.h"

namespace korv {

RdapQueryOutcome QueryRdap(net::RdapClient& client, const std::string& base,
                           const std::string& aceName, const net::RdapRequestOptions& options,
                           TDateTime today) {
    RdapQueryOutcome outcome;
    net::RdapRequestOptions capped = options;
    // A caller asking for more than kMaxRdapBodyBytes gets kMaxRdapBodyBytes; a smaller limit
    // stays as asked.
    capped.maxBodyBytes = std::min(options.maxBodyBytes, kMaxRdapBodyBytes);
    const net::RdapHttpAnswer answer = client.get(net::RdapDomainUrl(base, aceName), capped);
    if (!answer.completed) {
        outcome.result.State = rcErrNotAccess;
        outcome.replyText = Text(Str::queryfailed) + "\r\n" + answer.error;
        return outcome;
    }
    std::string problem;
    ReadRdapAnswer(answer.status, answer.body, aceName, today, outcome.result, &problem);
    // Only a banned state gets a wait, which RdapBanSeconds derives from the server's Retry-After.
    if (outcome.result.State == rcErrBanned) outcome.banSeconds = RdapBanSeconds(answer.retryAfterSeconds);
    outcome.replyText = "HTTP " + std::to_string(answer.status) + "\r\n" + answer.body;
    // A note ReadRdapAnswer left about the answer goes after a blank line, beneath the raw HTTP
    // text.
    if (!problem.empty()) outcome.replyText += "\r\n\r\n" + problem;
    return outcome;
}

} // namespace korv

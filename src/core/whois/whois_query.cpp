#include "whois/whois_query.h"

#include "base/text_utils.h"
#include "whois/reply_lines.h"

namespace korv {

WhoisQueryOutcome QueryWithReferral(TWhIsP& connection) {
    WhoisQueryOutcome outcome;
    connection.WhoisQuery(false);
    outcome.answered = connection.Succeeded();
    if (!outcome.answered) return outcome;

    const auto lines = SplitReplyLines(connection.Reply());
    std::string referral = FindValue(lines, "Whois Server", false, false, false);
    const std::string host = connection.Host();
    if (referral.empty() || EqualsIgnoringAsciiCase(referral, host)) return outcome;

    // A server on the public network must not send us into the user's own networks;
    // one that was itself reached there (a local test or mirror) may.
    connection.SetLocalNetworkRefused(!connection.ReachedLocalNetwork());
    connection.SetHost(referral);
    connection.WhoisQuery(true);
    connection.SetHost(host);
    connection.SetLocalNetworkRefused(false);
    outcome.referral = std::move(referral);
    return outcome;
}

} // namespace korv

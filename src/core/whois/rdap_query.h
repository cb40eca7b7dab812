#pragma once
// One RDAP query about one domain, read into whois result fields: what a worker of an
// RDAP record does for each row.

#include <string>

#include "base/date_time.h"
#include "net/rdap_request.h"
#include "whois/whois_result.h"

namespace korv {

struct RdapQueryOutcome {
    WhoisResult result;
    long banSeconds = 0;   // with rcErrBanned: how long the cell waits (Retry-After, bounded)
    std::string replyText; // what the list shows as the reply: the body, or why none came
};

// GETs <base>domain/<aceName> and reads the answer. No complete answer (refused, timed
// out, aborted, too long) gives rcErrNotAccess, as a silent whois server does.
RdapQueryOutcome QueryRdap(net::RdapClient& client, const std::string& base,
                           const std::string& aceName, const net::RdapRequestOptions& options,
                           TDateTime today);

} // namespace korv

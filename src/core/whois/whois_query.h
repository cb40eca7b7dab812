#pragma once

#include <string>

#include "whois/whois_connection.h"

namespace korv {

struct WhoisQueryOutcome {
    bool answered = false; // the first server answered and closed the connection
    std::string referral;  // the second server asked, or empty
};

// Queries the connection's host and, when the reply names a different
// "Whois Server", that server once more; its reply (or the failure text) is
// appended to the first. No referral is made when the first query fails.
WhoisQueryOutcome QueryWithReferral(TWhIsP& connection);

} // namespace korv

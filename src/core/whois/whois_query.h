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
// appended to the first. No referral is made when the first query fails. A referral
// is asked on the whois port whatever port it names, and never at a loopback, private
// or link-local address unless the first server was reached at one.
WhoisQueryOutcome QueryWithReferral(TWhIsP& connection);

} // namespace korv

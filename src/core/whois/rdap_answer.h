#pragma once
// Reading an RDAP answer (RFC 9083) about one domain into the same result fields a
// whois reply fills, so the user sees one set of columns whatever the protocol.
// Pure functions of their arguments: workers call them concurrently.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"
#include "whois/whois_result.h"

namespace korv {

// A longer body is no domain answer; the HTTP layer stops reading there too.
constexpr std::size_t kMaxRdapBodyBytes = 4 << 20;
// Deeper JSON is no domain answer either, and reading it could exhaust the stack.
constexpr int kMaxRdapJsonDepth = 64;
// Name servers taken from one answer; more are cut off.
constexpr std::size_t kMaxRdapNameServers = 64;
// A 429 without Retry-After holds the cell this long; a longer Retry-After is cut to an hour.
constexpr long kDefaultRdapBanSeconds = 60;
constexpr long kMaxRdapBanSeconds = 3600;

// Reads the answer of HTTP status `status` to "domain/<askedName>" (ACE).
// 404 gives dsFree; 200 with a domain object of the name asked gives its state and
// registration data; 429 gives rcErrBanned. Anything else (5xx, another status, a body
// that is not RDAP JSON, a domain object of another name) gives rcErrNotRecogn with
// nothing else filled, never a verdict; `problem`, when given, then says why.
// `today` is the local date: an expiration before it means "not renewed".
void ReadRdapAnswer(long status, std::string_view body, std::string_view askedName, TDateTime today,
                    WhoisResult& out, std::string* problem = nullptr);

// The state that a domain object's status values and expiration give.
int8_t RdapDomainState(const std::vector<std::string>& statuses, TDateTime expiration,
                       TDateTime today);

// How long a 429 bans the cell: Retry-After in seconds (-1 when absent), bounded.
long RdapBanSeconds(long retryAfterSeconds);

} // namespace korv

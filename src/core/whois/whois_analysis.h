#pragma once
// Deciding a domain's state and reading its registration data from a whois
// reply. Whois has no common format, so this is a set of text rules: reply
// substrings that decide the state, and line keys (from the server's record or
// fixed per zone) under which the values are found. Pure functions of their
// arguments: workers call them concurrently.

#include <string_view>

#include "base/date_time.h"
#include "model/zones.h"
#include "whois/reply_lines.h"
#include "whois/whois_result.h"
#include "whois/whois_servers.h"

namespace korv {

// The registrar whois server of com/net/edu whose replies give the registrant
// in a block headed "Registrant Contact Information : " (name on the next
// line, e-mail on the third) rather than in keyed lines.
extern const std::string_view ContactBlockRegistrarHost;

// Reads one reply of server `serverIndex` (a record of the current table; records 10
// and up are read by their own rules, data_reply_reading.h) about a domain
// in `zone`. `lines` hold the reply; when the registry named a registrar's
// server, `referralHost` is that server and its reply follows the registry's in
// `lines`. `today` is the local date (paid-till dates before it mean "not
// renewed"). Returns whether the reply was understood: false leaves State at
// rcErrNotRecogn; a rate-limit reply gives rcErrBanned and true.
bool AnalyzeWhoisReply(TDomainZone zone, int serverIndex, const ReplyLines& lines,
                       std::string_view referralHost, WhoisResult& out, TDateTime today);
// The same with the server's record given; `serverIndex` picks the reading (data
// records from 10) and the rules of the registrars 1 and 3.
bool AnalyzeWhoisReply(TDomainZone zone, const TWhoisServer& server, int serverIndex,
                       const ReplyLines& lines, std::string_view referralHost, WhoisResult& out,
                       TDateTime today);

// One reply with everything its reading depends on.
struct WhoisReply {
    TDomainZone zone;
    const TWhoisServer& server;
    int serverIndex;
    const ReplyLines& lines;
    std::string_view text; // the whole reply, for substring tests
    std::string_view referralHost;
    TDateTime today;
};

// The two ways of reading: the Russian registry's format (ru, su, рф, org.ru,
// net.ru, pp.ru and their registrars), and everything else.
bool AnalyzeRuReply(const WhoisReply& reply, WhoisResult& out);
bool AnalyzeGenericReply(const WhoisReply& reply, WhoisResult& out);

} // namespace korv

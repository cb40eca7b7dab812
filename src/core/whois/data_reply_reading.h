#pragma once
// One reading for the replies of every record from data (index 10 and up): the
// record's texts and keys decide, in this order: over the limit (a ban), refused or
// invalid query (an error the passes retry; "not authorized" where the registry answers
// only clients it lists), free, reserved, registered. A refused reply is never taken for
// free or registered.

#include <string>
#include <string_view>

#include "whois/reply_lines.h"
#include "whois/whois_result.h"
#include "whois/whois_servers.h"

namespace korv {

// The value of the first of `keys` found: on the key's line, or in the indented block
// below it (with a sub-key, the block's line that starts with it). With `all`, every
// value of the first key that has any, joined by ", ".
std::string FindKeyValue(const ReplyLines& lines, const TReplyKeys& keys, bool all = false);

// Reads a reply of `record`; `text` is the whole reply. Returns whether the reply was
// understood (false leaves State at rcErrNotRecogn).
bool AnalyzeDataReply(const TWhoisServer& record, const ReplyLines& lines, std::string_view text,
                      std::string_view referralHost, WhoisResult& out, TDateTime today);

} // namespace korv

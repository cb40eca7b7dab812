#pragma once
// Reading values out of a whois reply. Whois has no common format: a value is
// found under a line key ("paid-till:  2015-03-17"), in a section of indented
// lines under a header ("Registrar:" then "  Name: ..."), or right after a key
// that has no colon ("[Domain Name]   EXAMPLE.JP"). Values are trimmed of
// blanks and control characters; a key that is empty never finds anything,
// and an empty value counts as no value.

#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"

namespace korv {

using ReplyLines = std::vector<std::string_view>;

// Splits at CR LF, LF and lone CR; a line break at the very end makes no empty
// last line. The views point into `reply`.
ReplyLines SplitReplyLines(std::string_view reply);

// Lines match when, without their leading blanks, they start with `key`
// (compared case-sensitively or ignoring ASCII case). The value follows the
// line's first ':' (a line without one gives none), or with splitAtKeyLength
// the end of the key. `all` joins every value by ", "; otherwise the first wins.
std::string FindValue(const ReplyLines& lines, std::string_view key, bool all = false,
                      bool caseSensitive = true, bool splitAtKeyLength = false);
// Like FindValue, but the last value in the reply wins.
std::string FindValueLast(const ReplyLines& lines, std::string_view key, bool caseSensitive = true,
                          bool splitAtKeyLength = false);
// The first values of both keys joined by ", ", or whichever one exists.
std::string FindTwoValues(const ReplyLines& lines, std::string_view key1, std::string_view key2);
// The section is the lines after a header line starting with `sectionKey`, up to
// the first blank line. Without a sub-key every line is a value; with one, only
// lines starting with it and holding a ':' give the text after that ':'. Values
// are joined by ", "; when a section gives none the next section with the same
// header is tried.
std::string SectionValues(const ReplyLines& lines, std::string_view sectionKey,
                          std::string_view subKey = {});

// Dates under keys, parsed with a layout code of ParseWhoisDate; 0 when absent.
TDateTime DateOfKey(const ReplyLines& lines, int code, std::string_view key,
                    bool splitAtKeyLength = false);
// The last value of the key; `fallback` when it is absent or not a date.
TDateTime DateOfKeyLast(const ReplyLines& lines, int code, std::string_view key, bool caseSensitive,
                        TDateTime fallback);
// Values like "0-UANIC 20050610120000": the date (layout 3) after the first
// space; "0000..." means no date.
TDateTime DateAfterSpace(const ReplyLines& lines, std::string_view key);
// Values like "Record expires on Sun Mar 30 23:59:00 2014" (layout 6).
TDateTime DateAfterKey(const ReplyLines& lines, std::string_view key);
// The text of a section (see SectionValues) read as one date.
TDateTime SectionDate(const ReplyLines& lines, int code, std::string_view key);

// Substring tests on the whole reply; an empty pattern never matches.
bool Contains(std::string_view text, std::string_view pattern);
bool ContainsIgnoringCase(std::string_view text, std::string_view pattern);

} // namespace korv

/*
 * Finds values in a whois reply split into lines. SplitReplyLines makes views into the reply.
 * LineValue tests one line against a key and cuts out its value. FindValue, FindValueLast and
 * SectionValues scan the lines with LineValue or with OneSection and join what they collect by ",
 * ". The date readers hand those values to ParseWhoisDate with a layout code. Because the lines
 * are views, the reply text must outlive every ReplyLines made from it.
 */
#include "whois/reply_lines.h"

#include <algorithm>

#include "base/text_utils.h"
#include "whois/whois_dates.h"

namespace korv {
namespace {

bool IsBlank(char c) {
    // Every byte up to space counts as blank, so tabs, CR and other control bytes are trimmed. The
    // unsigned cast keeps bytes 0x80 and above from counting as blank.
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    return s;
}

std::string_view Trim(std::string_view s) {
    s = TrimLeft(s);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool StartsWith(std::string_view s, std::string_view prefix, bool caseSensitive) {
    if (s.size() < prefix.size()) return false;
    if (caseSensitive) return s.substr(0, prefix.size()) == prefix;
    return EqualsIgnoringAsciiCase(s.substr(0, prefix.size()), prefix);
}

// The value a line gives for `key`, or empty when it gives none.
std::string_view LineValue(std::string_view line, std::string_view key, bool caseSensitive,
                           bool splitAtKeyLength) {
    std::string_view body = TrimLeft(line);
    if (key.empty() || !StartsWith(body, key, caseSensitive)) return {};
    if (splitAtKeyLength) return Trim(body.substr(key.size()));
    // The value follows the first colon, not the end of the key. So key "Registrar" also matches
    // "Registrar WHOIS Server: whois.example" and gives "whois.example", and a value like "12:30"
    // keeps its later colons.
    size_t colon = body.find(':');
    if (colon == std::string_view::npos) return {};
    return Trim(body.substr(colon + 1));
}

void Append(std::string& joined, std::string_view value) {
    if (!joined.empty()) joined += ", ";
    joined += value;
}

// Values of the section whose header is at `header`, joined; `end` is left at the line
// that ends the section (the blank line, or the end of the reply).
std::string OneSection(const ReplyLines& lines, size_t header, std::string_view subKey,
                       size_t& end) {
    std::string joined;
    // end starts after the header and stops at the first line that trims to empty. When the reply
    // ends first, end equals lines.size().
    for (end = header + 1; end < lines.size(); ++end) {
        std::string_view line = Trim(lines[end]);
        if (line.empty()) break;
        if (subKey.empty()) {
            Append(joined, line);
        } else if (StartsWith(line, subKey, true)) {
            size_t colon = line.find(':');
            if (colon == std::string_view::npos) continue;
            std::string_view value = Trim(line.substr(colon + 1));
            if (!value.empty()) Append(joined, value);
        }
    }
    return joined;
}

} // namespace

ReplyLines SplitReplyLines(std::string_view reply) {
    ReplyLines lines;
    size_t start = 0;
    // The loop stops once start reaches the end. A trailing break therefore adds no empty line,
    // and an empty reply gives no lines.
    while (start < reply.size()) {
        // Either CR or LF ends a line, and a CR directly followed by LF is consumed as one break
        // below. So "a\r\nb" gives two lines, but "a\r\rb" gives three with an empty middle one.
        size_t end = reply.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(reply.substr(start));
            break;
        }
        lines.push_back(reply.substr(start, end - start));
        start = end + 1;
        if (reply[end] == '\r' && start < reply.size() && reply[start] == '\n') ++start;
    }
    return lines;
}

std::string FindValue(const ReplyLines& lines, std::string_view key, bool all, bool caseSensitive,
                      bool splitAtKeyLength) {
    std::string joined;
    for (std::string_view line : lines) {
        std::string_view value = LineValue(line, key, caseSensitive, splitAtKeyLength);
        if (value.empty()) continue;
        // Lines with an empty value are skipped in both modes. So "paid-till:" followed later by
        // "paid-till: 2015-03-17" returns the date even without `all`.
        if (!all) return std::string(value);
        Append(joined, value);
    }
    return joined;
}

std::string FindValueLast(const ReplyLines& lines, std::string_view key, bool caseSensitive,
                          bool splitAtKeyLength) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        std::string_view value = LineValue(*it, key, caseSensitive, splitAtKeyLength);
        if (!value.empty()) return std::string(value);
    }
    return {};
}

std::string FindTwoValues(const ReplyLines& lines, std::string_view key1, std::string_view key2) {
    std::string joined = FindValue(lines, key1);
    std::string second = FindValue(lines, key2);
    // When only key2 has a value, joined is still empty and Append adds no separator, giving
    // key2's value alone.
    if (!second.empty()) Append(joined, second);
    return joined;
}

std::string SectionValues(const ReplyLines& lines, std::string_view sectionKey,
                          std::string_view subKey) {
    if (sectionKey.empty()) return {};
    for (size_t i = 0; i < lines.size(); ++i) {
        // Section headers are matched case-sensitively against the trimmed line, so an indented
        // header also counts.
        if (!StartsWith(Trim(lines[i]), sectionKey, true)) continue;
        size_t end = i;
        std::string values = OneSection(lines, i, subKey, end);
        if (!values.empty()) return values;
        // A header further down this section would see only lines that just gave nothing.
        i = end;
    }
    return {};
}

TDateTime DateOfKey(const ReplyLines& lines, int code, std::string_view key,
                    bool splitAtKeyLength) {
    // Matching here is always case-sensitive; only splitAtKeyLength is passed through.
    return ParseWhoisDate(FindValue(lines, key, false, true, splitAtKeyLength), code);
}

TDateTime DateOfKeyLast(const ReplyLines& lines, int code, std::string_view key, bool caseSensitive,
                        TDateTime fallback) {
    TDateTime date = ParseWhoisDate(FindValueLast(lines, key, caseSensitive), code);
    return date != 0 ? date : fallback;
}

TDateTime DateAfterSpace(const ReplyLines& lines, std::string_view key) {
    std::string value = FindValue(lines, key);
    std::string_view date = value;
    // The handle before the first space is cut off, and a value with no space is parsed whole.
    if (size_t space = date.find(' '); space != std::string_view::npos)
        date = date.substr(space + 1);
    // The "0000" test looks at the part after the cut, not at the handle.
    if (date.empty() || date.starts_with("0000")) return 0;
    return ParseWhoisDate(date, 3);
}

TDateTime DateAfterKey(const ReplyLines& lines, std::string_view key) {
    // The layout is always 6 and matching case-sensitive, with the value starting right after the
    // key, whatever the server's DateFormat.
    return ParseWhoisDate(FindValue(lines, key, false, true, true), 6);
}

TDateTime SectionDate(const ReplyLines& lines, int code, std::string_view key) {
    // All lines of the section are joined by ", " before parsing, so a section of several lines is
    // parsed as one string.
    return ParseWhoisDate(SectionValues(lines, key), code);
}

bool Contains(std::string_view text, std::string_view pattern) {
    return !pattern.empty() && text.find(pattern) != std::string_view::npos;
}

bool ContainsIgnoringCase(std::string_view text, std::string_view pattern) {
    if (pattern.empty()) return false;
    // Characters are compared pairwise after AsciiLower, so only ASCII letters are folded.
    auto equal = [](char a, char b) { return AsciiLower(a) == AsciiLower(b); };
    return std::search(text.begin(), text.end(), pattern.begin(), pattern.end(), equal) !=
           text.end();
}

} // namespace korv

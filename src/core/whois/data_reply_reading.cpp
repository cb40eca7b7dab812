#include "whois/data_reply_reading.h"

#include <charconv>

#include "base/text_utils.h"
#include "whois/whois_dates.h"

namespace korv {
namespace {

// Dates before 1900-01-06 are placeholders some servers print for "no date".
constexpr TDateTime kEarliestRealDate = 7;

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

size_t IndentOf(std::string_view line) {
    size_t n = 0;
    while (n < line.size() && IsBlank(line[n]))
        ++n;
    return n;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// Runs of blanks as one space: registries align their columns with spaces or tabs, and
// change that between versions.
std::string CollapsedBlanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool blank = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t') {
            blank = true;
            continue;
        }
        if (blank && !out.empty() && out.back() != '\n') out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// `text` is already collapsed.
bool ContainsAny(std::string_view text, const std::vector<std::string>& patterns) {
    for (const std::string& pattern : patterns)
        if (ContainsIgnoringCase(text, CollapsedBlanks(pattern))) return true;
    return false;
}

// Some registries number their lines ("a. [Domain Name]"); the key follows the number.
std::string_view WithoutListMarker(std::string_view line) {
    if (line.size() > 3 && line[0] >= 'a' && line[0] <= 'z' && line[1] == '.' && line[2] == ' ')
        return TrimControlsAndSpaces(line.substr(3));
    return line;
}

void Append(std::string& joined, std::string_view value) {
    if (value.empty()) return;
    if (!joined.empty()) joined += ", ";
    joined += value;
}

// The values one key gives at line `at`: the rest of the line, or the block below it.
void ValuesAt(const ReplyLines& lines, size_t at, const TReplyKey& key, bool all,
              std::string& joined) {
    const std::string_view line = lines[at];
    const size_t indent = IndentOf(line);
    const std::string_view body = WithoutListMarker(TrimControlsAndSpaces(line));
    std::string_view rest = TrimControlsAndSpaces(body.substr(key.Key.size()));
    // A key written without its colon still reads a value aligned after one.
    if (rest.starts_with(':')) rest = TrimControlsAndSpaces(rest.substr(1));
    if (key.SubKey.empty() && !rest.empty()) return Append(joined, rest);
    // A block is the more indented lines below the key; with a sub-key it may also be a
    // section of lines at the key's own indent, up to the first blank line.
    const bool section = !key.SubKey.empty() && at + 1 < lines.size() &&
                         IndentOf(lines[at + 1]) <= indent;
    for (size_t i = at + 1; i < lines.size(); ++i) {
        const std::string_view blockLine = lines[i];
        const std::string_view body = TrimControlsAndSpaces(blockLine);
        if (body.empty() || (!section && IndentOf(blockLine) <= indent)) break;
        if (key.SubKey.empty()) {
            Append(joined, body);
        } else if (StartsWithIgnoringCase(body, key.SubKey)) {
            Append(joined, TrimControlsAndSpaces(body.substr(key.SubKey.size())));
        } else {
            continue;
        }
        if (!all && !joined.empty()) return;
    }
}

TDateTime DateValue(const ReplyLines& lines, const TReplyKeys& keys,
                    const std::vector<int>& formats) {
    const std::string value = FindKeyValue(lines, keys);
    for (const int code : formats) {
        const TDateTime date = ParseWhoisDate(value, code);
        if (date >= kEarliestRealDate) return date;
    }
    return 0;
}

int32_t IanaIdOf(std::string_view value) {
    int32_t id = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), id);
    if (value.empty() || ec != std::errc() || end != value.data() + value.size())
        return rcNotRequested;
    return id;
}

bool IsRegistered(const TReplyRules& rules, std::string_view text, const std::string& registrar) {
    if (rules.RegisteredMarkers.empty()) return !registrar.empty();
    return ContainsAny(text, rules.RegisteredMarkers);
}

// The state words registries print in their status lines, in either of the forms
// in use ("pendingDelete", "pending delete").
void ApplyStatus(std::string_view status, TDateTime today, WhoisResult& out) {
    auto has = [&](std::string_view word) { return ContainsIgnoringCase(status, word); };
    if (has("pendingDelete") || has("pending delete") || has("pending-delete") ||
        has("deleted")) {
        out.State = dsPendingDelete;
    } else if (has("redemption") || has("quarantine")) {
        out.State = dsRedemptionPeriod;
    } else if (has("clientHold") && !has("clientDeleteProhibited") &&
               !has("clientTransferProhibited")) {
        out.State = dsRedemptionPeriod;
    } else if (out.PaidTill >= kEarliestRealDate && out.PaidTill < TDateTime(DatePart(today))) {
        out.State = dsNotRenewed;
    }
}

} // namespace

std::string FindKeyValue(const ReplyLines& lines, const TReplyKeys& keys, bool all) {
    for (const TReplyKey& key : keys) {
        std::string joined;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!StartsWithIgnoringCase(WithoutListMarker(TrimControlsAndSpaces(lines[i])), key.Key))
                continue;
            ValuesAt(lines, i, key, all, joined);
            if (!all && !joined.empty()) return joined;
        }
        if (!joined.empty()) return joined;
    }
    return {};
}

bool AnalyzeDataReply(const TWhoisServer& record, const ReplyLines& lines, std::string_view reply,
                      std::string_view referralHost, WhoisResult& out, TDateTime today) {
    const TReplyRules& rules = record.Rules;
    const std::string text = CollapsedBlanks(reply);
    out.reset();
    out.State = rcErrNotRecogn;
    if (ContainsAny(text, rules.BanTexts)) {
        out.State = rcErrBanned;
        return true;
    }
    if (ContainsAny(text, rules.RefusedTexts)) {
        // A registry that answers only clients it lists will not answer on a retry either.
        if (rules.ListedClientsOnly) out.State = rcErrNotAuthorized;
        return rules.ListedClientsOnly;
    }
    // With a referral the registry knew the name, whatever the registrar says.
    if (referralHost.empty() && ContainsAny(text, rules.FreeTexts)) {
        out.State = dsFree;
        return true;
    }
    if (ContainsAny(text, rules.ReservedTexts)) {
        out.State = dsUnavailable;
        return true;
    }
    out.Registrar = FindKeyValue(lines, rules.Registrar);
    if (!IsRegistered(rules, text, out.Registrar)) {
        out.Registrar.clear();
        return false;
    }
    out.State = dsDelegated;
    out.Person = FindKeyValue(lines, rules.Person);
    out.Organization = FindKeyValue(lines, rules.Org);
    out.Email = FindKeyValue(lines, rules.Email, true);
    out.NServer = FindKeyValue(lines, rules.NServer, true);
    out.RegDmnId = FindKeyValue(lines, rules.DomainId);
    out.RegIanaId = IanaIdOf(FindKeyValue(lines, rules.IanaId));
    out.Created = DateValue(lines, rules.Created, rules.DateFormats);
    out.PaidTill = DateValue(lines, rules.PaidTill, rules.DateFormats);
    out.Updated = DateValue(lines, rules.Updated, rules.DateFormats);
    const std::string status =
        rules.Status.empty() ? std::string(text) : FindKeyValue(lines, rules.Status, true);
    ApplyStatus(status, today, out);
    return true;
}

} // namespace korv

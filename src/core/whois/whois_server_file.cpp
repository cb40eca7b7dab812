/*
 * Parses whois server files into `TWhoisServer` records laid over the built-in ones, and builds
 * and installs the program's server table. `FileReader` walks the lines and opens a `Section` at
 * each `[index]` header. It runs each "name = value" through the `knownFields` parsers and commits
 * the section into `records` at the next header or at the end of the text. Errors are collected as
 * `WhoisServerFileError` values and reading carries on. Loading goes built-in records, data file,
 * bootstrap base URLs, then user file, so each later step overrides the earlier ones.
 */
#include "whois/whois_server_file.h"

#include <charconv>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "base/text_file.h"
#include "base/text_utils.h"
#include "model/idn.h"
#include "settings/settings_paths.h"

namespace korv {
namespace {

// A server table is a few hundred records; anything far larger is not one.
constexpr size_t kMaxFileBytes = 4 << 20;

// Readers return an empty `FieldResult` on success, so `if (auto e = ...)` means the field failed.
struct FieldError {
    std::string message;
};
using FieldResult = std::optional<FieldError>; // empty: the field was read

// A value in double quotes keeps its blanks, and may write a tab as \t.
std::string unquoted(std::string_view value) {
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::string(value);
    value = value.substr(1, value.size() - 2);
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && (value[i + 1] == 't' || value[i + 1] == '\\')) {
            text += value[i + 1] == 't' ? '\t' : '\\';
            ++i;
        } else {
            text += value[i];
        }
    }
    return text;
}

// Each part is trimmed and empty parts are dropped, so "a,,b," gives {a, b}. The `<=` lets the
// tail after the last separator be read; `start` then passes the size and the loop ends.
std::vector<std::string_view> splitOn(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of(separators, start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view part = TrimControlsAndSpaces(text.substr(start, end - start));
        if (!part.empty()) parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

// The whole text must be the number: "12x", "" and an out-of-range value all fail. `from_chars`
// also refuses a leading '+' or blank.
template <typename Int> bool parseInt(std::string_view text, Int& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// "30/60s", "1000/24h": a count and a period with its unit (ms, s, min, h, d).
std::optional<TRequestLimit> parseLimit(std::string_view text) {
    // Trace "1000/24h": the count is 1000, the digits "24" give the amount, and unit "h" gives a
    // period of 24 × 3600000 = 86400000 ms. The unit must follow the digits exactly, so "24 h"
    // leaves unit " h" and is refused. A zero count or zero amount is refused too.
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    TRequestLimit limit;
    if (!parseInt(TrimControlsAndSpaces(text.substr(0, slash)), limit.MaxRequests) ||
        limit.MaxRequests == 0)
        return std::nullopt;
    std::string_view period = TrimControlsAndSpaces(text.substr(slash + 1));
    size_t digits = 0;
    while (digits < period.size() && period[digits] >= '0' && period[digits] <= '9')
        ++digits;
    int64_t amount = 0;
    if (!parseInt(period.substr(0, digits), amount) || amount <= 0) return std::nullopt;
    const std::string_view unit = period.substr(digits);
    static const std::map<std::string_view, int64_t> kUnitMs = {
        {"ms", 1}, {"s", 1000}, {"min", 60000}, {"h", 3600000}, {"d", 86400000}};
    const auto found = kUnitMs.find(unit);
    // Checking by division keeps amount × unit from overflowing and caps any period at 366 days,
    // so "367d" is refused.
    if (found == kUnitMs.end() || amount > 366 * 86400000LL / found->second) return std::nullopt;
    limit.PeriodMs = amount * found->second;
    return limit;
}

// One or two comma-separated limits. The first must fit the record's 16-bit count and 32-bit
// millisecond fields, so a first period over about 24.8 days, such as "30d", is refused. The
// record changes only once every part is valid. Without a second limit, `LongLimit` is reset to a
// default `TRequestLimit`.
FieldResult readLimits(std::string_view value, TWhoisServer& record) {
    const auto parts = splitOn(value, ",");
    constexpr std::string_view kForm = "a limit reads like 30/60s or 5/1s, 1000/24h";
    if (parts.empty() || parts.size() > 2) return FieldError{std::string(kForm)};
    const auto first = parseLimit(parts[0]);
    if (!first || first->MaxRequests > UINT16_MAX || first->PeriodMs > INT32_MAX)
        return FieldError{std::string(kForm)};
    TRequestLimit longer;
    if (parts.size() == 2) {
        const auto second = parseLimit(parts[1]);
        if (!second) return FieldError{std::string(kForm)};
        if (second->PeriodMs <= first->PeriodMs)
            return FieldError{"the second limit must span a longer period than the first"};
        longer = *second;
    }
    record.MaxRequests = uint16_t(first->MaxRequests);
    record.PeriodMs = int32_t(first->PeriodMs);
    record.LongLimit = longer;
    return std::nullopt;
}

// Tokens are split on blanks, commas and tabs and lowercased before lookup. A name not found as
// written is tried as an ACE name if it has the ACE prefix. The first unknown token fails the
// whole field, and the record's zones stay as they were.
FieldResult readZones(std::string_view value, TWhoisServer& record) {
    TZoneSet zones;
    for (std::string_view token : splitOn(value, " ,\t")) {
        const std::string name = Utf8Lower(CleanZoneToken(token));
        TDomainZone zone = ZoneIndex(name);
        if (zone == dzUnknown && name.starts_with(kAcePrefix)) zone = AceZoneIndex(name);
        if (zone == dzUnknown || zone >= kKnownZoneCount)
            return FieldError{"unknown zone \"" + std::string(token) + "\""};
        zones.insert(zone);
    }
    if (ZoneSetCount(zones) == 0) return FieldError{"names no zone"};
    record.Zones = zones;
    return std::nullopt;
}

// Matching ignores ASCII case, and `chosen` is the position in the list. For example, "tcp" for
// protocol gives "\"tcp\" is not one of: whois, rdap".
FieldResult readChoice(std::string_view value, std::initializer_list<std::string_view> choices,
                       int& chosen) {
    int i = 0;
    std::string known;
    for (std::string_view choice : choices) {
        if (EqualsIgnoringAsciiCase(value, choice)) {
            chosen = i;
            return std::nullopt;
        }
        known += (known.empty() ? "" : ", ") + std::string(choice);
        ++i;
    }
    return FieldError{"\"" + std::string(value) + "\" is not one of: " + known};
}

// The codes replace the whole list rather than adding to it; one bad code leaves the old list in
// place.
FieldResult readDateFormats(std::string_view value, std::vector<int>& formats) {
    std::vector<int> read;
    for (std::string_view token : splitOn(value, " ,")) {
        int code = 0;
        if (!parseInt(token, code) || code < 1 || code > 7)
            return FieldError{"date layouts are codes 1 to 7"};
        read.push_back(code);
    }
    if (read.empty()) return FieldError{"names no date layout"};
    formats = std::move(read);
    return std::nullopt;
}

// The fields a section may hold. List fields add one alternative per line.
enum class Kind { Text, List, Key };

// `kind` decides whether an override clears the inherited list before its first line adds to it.
struct KnownField {
    std::string_view name;
    Kind kind;
    std::function<FieldResult(std::string_view, TWhoisServer&)> read;
};

// The value goes in unquoted, and an empty value is allowed.
std::function<FieldResult(std::string_view, TWhoisServer&)>
textInto(std::string TWhoisServer::*field) {
    return [field](std::string_view value, TWhoisServer& r) -> FieldResult {
        r.*field = unquoted(value);
        return std::nullopt;
    };
}

// Each line appends one alternative; an empty one is refused.
std::function<FieldResult(std::string_view, TWhoisServer&)>
listInto(std::vector<std::string> TReplyRules::*field) {
    return [field](std::string_view value, TWhoisServer& r) -> FieldResult {
        std::string text = unquoted(value);
        if (text.empty()) return FieldError{"is empty"};
        (r.Rules.*field).push_back(std::move(text));
        return std::nullopt;
    };
}

// "Registrar: | Name:" gives Key "Registrar:" and SubKey "Name:". Each side is trimmed and then
// unquoted, so quotes can keep inner blanks. A '|' with nothing after it is an error.
std::function<FieldResult(std::string_view, TWhoisServer&)> keyInto(TReplyKeys TReplyRules::*field) {
    return [field](std::string_view value, TWhoisServer& r) -> FieldResult {
        const size_t bar = value.find('|');
        TReplyKey key;
        key.Key = unquoted(TrimControlsAndSpaces(value.substr(0, bar)));
        if (bar != std::string_view::npos)
            key.SubKey = unquoted(TrimControlsAndSpaces(value.substr(bar + 1)));
        if (key.Key.empty() || (bar != std::string_view::npos && key.SubKey.empty()))
            return FieldError{"a key reads like \"Registrar:\" or \"Registrar: | Name:\""};
        (r.Rules.*field).push_back(std::move(key));
        return std::nullopt;
    };
}

// The table is built once, on first use. "over-limit" and "blocked" both append to `BanTexts`.
const std::vector<KnownField>& knownFields() {
    static const std::vector<KnownField> known = {
        {"protocol", Kind::Text,
         [](std::string_view v, TWhoisServer& r) -> FieldResult {
             int chosen = 0;
             if (auto e = readChoice(v, {"whois", "rdap"}, chosen)) return e;
             r.Protocol = chosen == 1 ? WhoisProtocol::Rdap : WhoisProtocol::Port43;
             return std::nullopt;
         }},
        // A port-43 host, or an RDAP service's base URL (checked against the protocol once
        // the record is read).
        {"host", Kind::Text,
         [](std::string_view v, TWhoisServer& r) -> FieldResult {
             // A URL is taken as is. Whether it matches the protocol is checked in
             // `finishSection`, since "protocol" may come after "host".
             if (IsRdapBaseUrl(v)) {
                 r.Host = v;
                 return std::nullopt;
             }
             // A ':' port is allowed, but blanks and '/' are not.
             if (v.empty() || v.find_first_of(" \t/") != std::string_view::npos)
                 return FieldError{"a host reads like whois.example.net, whois.example.net:43 "
                                   "or, for RDAP, https://rdap.example.net/"};
             r.Host = v;
             return std::nullopt;
         }},
        {"zones", Kind::Text, readZones},
        {"limit", Kind::Text, readLimits},
        {"query-prefix", Kind::Text, textInto(&TWhoisServer::QueryPrefix)},
        {"query-suffix", Kind::Text, textInto(&TWhoisServer::QuerySuffix)},
        {"query-name", Kind::Text,
         [](std::string_view v, TWhoisServer& r) -> FieldResult {
             int chosen = 0;
             if (auto e = readChoice(v, {"ace", "utf-8"}, chosen)) return e;
             r.QueryUtf8 = chosen == 1;
             return std::nullopt;
         }},
        {"charset", Kind::Text,
         [](std::string_view v, TWhoisServer& r) -> FieldResult {
             int chosen = 0;
             if (auto e = readChoice(v, {"utf-8", "iso-8859-1", "cp1251"}, chosen)) return e;
             r.Charset = chosen == 0   ? ReplyCharset::Utf8
                         : chosen == 1 ? ReplyCharset::Latin1
                                       : ReplyCharset::Cp1251;
             return std::nullopt;
         }},
        {"free", Kind::List, listInto(&TReplyRules::FreeTexts)},
        {"reserved", Kind::List, listInto(&TReplyRules::ReservedTexts)},
        {"refused", Kind::List, listInto(&TReplyRules::RefusedTexts)},
        {"over-limit", Kind::List, listInto(&TReplyRules::BanTexts)},
        {"blocked", Kind::List, listInto(&TReplyRules::BanTexts)},
        {"registered", Kind::List, listInto(&TReplyRules::RegisteredMarkers)},
        {"registrar", Kind::Key, keyInto(&TReplyRules::Registrar)},
        {"person", Kind::Key, keyInto(&TReplyRules::Person)},
        {"organization", Kind::Key, keyInto(&TReplyRules::Org)},
        {"email", Kind::Key, keyInto(&TReplyRules::Email)},
        {"created", Kind::Key, keyInto(&TReplyRules::Created)},
        {"paid-till", Kind::Key, keyInto(&TReplyRules::PaidTill)},
        {"updated", Kind::Key, keyInto(&TReplyRules::Updated)},
        {"nserver", Kind::Key, keyInto(&TReplyRules::NServer)},
        {"domain-id", Kind::Key, keyInto(&TReplyRules::DomainId)},
        {"iana-id", Kind::Key, keyInto(&TReplyRules::IanaId)},
        {"status", Kind::Key, keyInto(&TReplyRules::Status)},
        {"date-format", Kind::Text,
         [](std::string_view v, TWhoisServer& r) { return readDateFormats(v, r.Rules.DateFormats); }},
        {"listed-clients-only", Kind::Text,
         [](std::string_view v, TWhoisServer& r) -> FieldResult {
             int chosen = 0;
             if (auto e = readChoice(v, {"no", "yes"}, chosen)) return e;
             r.Rules.ListedClientsOnly = chosen == 1;
             return std::nullopt;
         }},
        {"source", Kind::Text, textInto(&TWhoisServer::Source)},
    };
    return known;
}

// Names are matched exactly and with case.
const KnownField* findField(std::string_view name) {
    for (const KnownField& known : knownFields())
        if (known.name == name) return &known;
    return nullptr;
}

// Empties the list a List or Key field adds to, so that an override replaces it.
void clearListField(std::string_view name, TWhoisServer& r) {
    // Only List and Key names match here, so a Text name clears nothing. "blocked" is absent
    // because `replaceListOnce` maps it to "over-limit" first.
    TReplyRules& rules = r.Rules;
    const std::pair<std::string_view, std::function<void()>> lists[] = {
        {"free", [&] { rules.FreeTexts.clear(); }},
        {"reserved", [&] { rules.ReservedTexts.clear(); }},
        {"refused", [&] { rules.RefusedTexts.clear(); }},
        {"over-limit", [&] { rules.BanTexts.clear(); }},
        {"registered", [&] { rules.RegisteredMarkers.clear(); }},
        {"registrar", [&] { rules.Registrar.clear(); }},
        {"person", [&] { rules.Person.clear(); }},
        {"organization", [&] { rules.Org.clear(); }},
        {"email", [&] { rules.Email.clear(); }},
        {"created", [&] { rules.Created.clear(); }},
        {"paid-till", [&] { rules.PaidTill.clear(); }},
        {"updated", [&] { rules.Updated.clear(); }},
        {"nserver", [&] { rules.NServer.clear(); }},
        {"domain-id", [&] { rules.DomainId.clear(); }},
        {"iana-id", [&] { rules.IanaId.clear(); }},
        {"status", [&] { rules.Status.clear(); }},
    };
    for (const auto& [field, clear] : lists)
        if (field == name) clear();
}

// One section being read.
struct Section {
    // `index` is -1 until a header is accepted. `line` is the header's line, which section-wide
    // errors cite.
    int index = -1;
    int line = 0;
    bool isNew = false; // not in the table before this file
    bool bad = false;   // a new record with a bad field is left out
    bool inherits = false; // reads replies as an earlier record, until a field says otherwise
    TWhoisServer record;
    std::vector<std::string> listsSeen; // list fields replaced by this section
    bool hasHost = false, hasZones = false;
};

class FileReader {
public:
    FileReader(const std::string& fileName, std::vector<TWhoisServer>& records,
               std::vector<WhoisServerFileError>& errors)
        : file_(fileName), records_(records), errors_(errors) {}

    // Blank lines and lines starting with '#' or ';' are skipped. The last section is committed
    // after the final line.
    void read(std::string_view text) {
        int lineNumber = 0;
        for (std::string_view line : SplitTextLines(text)) {
            ++lineNumber;
            // Only the first line may carry this prefix; it is removed so that line parses like
            // the others.
            if (lineNumber == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
            line = TrimControlsAndSpaces(line);
            if (line.empty() || line.front() == '#' || line.front() == ';') continue;
            if (line.front() == '[')
                startSection(line, lineNumber);
            else
                readField(line, lineNumber);
        }
        finishSection();
    }

private:
    void error(int line, std::string field, std::string message) {
        errors_.push_back({file_, line, std::move(field), std::move(message)});
    }

    // The previous section is committed first. `skipping_` stays true if the header is refused, so
    // the fields under it are dropped without an error per line.
    void startSection(std::string_view line, int lineNumber) {
        finishSection();
        skipping_ = true;
        if (line.back() != ']') return error(lineNumber, {}, "a section reads like [12]");
        std::string_view name = TrimControlsAndSpaces(line.substr(1, line.size() - 2));
        // "[record 12]" and "[record12]" are read like "[12]".
        if (name.starts_with("record")) name = TrimControlsAndSpaces(name.substr(6));
        int index = -1;
        if (!parseInt(name, index) || index < 0 || index > kMaxWhoisServerIndex)
            return error(lineNumber, {},
                         "a record's index is a number from " +
                             std::to_string(kWhoisServerCount) + " to " +
                             std::to_string(kMaxWhoisServerIndex));
        if (!IsDataRecord(index))
            return error(lineNumber, {},
                         "records 0-9 are built in; only their host changes, with Host" +
                             std::to_string(index) + " in [WhoisServers] of the settings");
        skipping_ = false;
        section_ = Section();
        section_.index = index;
        section_.line = lineNumber;
        // An index past the end, or one holding a record with an empty host, counts as new and
        // must name its own host and zones.
        const bool exists = index < int(records_.size()) && !records_[size_t(index)].Host.empty();
        section_.isNew = !exists;
        // An existing record is copied, so the section only overrides the fields it names.
        if (exists) section_.record = records_[size_t(index)];
        inSection_ = true;
    }

    void readField(std::string_view line, int lineNumber) {
        if (skipping_) return;
        // A field before the first header is an error; one under a refused header was already
        // skipped silently.
        if (!inSection_) return error(lineNumber, {}, "a field before the first [index] line");
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return error(lineNumber, {}, "a field reads like name = value");
        const std::string name(TrimControlsAndSpaces(line.substr(0, equals)));
        const std::string_view value = TrimControlsAndSpaces(line.substr(equals + 1));
        if (name == "rules-of") return copyRules(value, lineNumber);
        const KnownField* known = findField(name);
        if (!known) {
            if (section_.isNew) section_.bad = true;
            return error(lineNumber, name, "no such field");
        }
        // In an override, or after rules-of, the first line of a list field replaces the earlier
        // list and later lines add to it. For example, a record with free = A, B whose override
        // says free = C ends up with just C.
        if (known->kind != Kind::Text && (!section_.isNew || section_.inherits))
            replaceListOnce(name);
        // A failed field marks a new record bad. In an override, only that field is skipped and
        // the rest still applies.
        if (FieldResult problem = known->read(value, section_.record)) {
            error(lineNumber, name, problem->message);
            if (section_.isNew) section_.bad = true;
            return;
        }
        if (name == "host") section_.hasHost = true;
        if (name == "zones") section_.hasZones = true;
    }

    // Many registries run the same software: a record may read replies as an earlier
    // one does, and then name only what differs.
    void copyRules(std::string_view value, int lineNumber) {
        int index = -1;
        if (!parseInt(value, index) || index < kWhoisServerCount || index >= int(records_.size()) ||
            records_[size_t(index)].Host.empty()) {
            error(lineNumber, "rules-of", "names no earlier record from data");
            if (section_.isNew) section_.bad = true;
            return;
        }
        section_.record.Rules = records_[size_t(index)].Rules;
        section_.record.Charset = records_[size_t(index)].Charset;
        section_.inherits = true;
        // With `listsSeen` cleared, the first line of each list field after rules-of replaces the
        // copied list.
        section_.listsSeen.clear();
    }

    void replaceListOnce(std::string name) {
        // Both names share one list, so a "blocked" line after an "over-limit" line does not wipe
        // what the first one added.
        if (name == "blocked") name = "over-limit"; // both fill the texts of a ban
        for (const std::string& seen : section_.listsSeen)
            if (seen == name) return;
        section_.listsSeen.push_back(name);
        clearListField(name, section_.record);
    }

    void finishSection() {
        if (!inSection_) return;
        inSection_ = false;
        // A bad field already produced a message, so only a new record that is otherwise clean
        // gets this one. It names "host" when both host and zones are missing.
        if (section_.isNew && !section_.bad && (!section_.hasHost || !section_.hasZones)) {
            error(section_.line, section_.hasHost ? "zones" : "host",
                  "a new record needs its host and zones");
            section_.bad = true;
        }
        const TWhoisServer& r = section_.record;
        // This check covers overrides too. An existing RDAP record given a plain host drops the
        // whole section's changes and keeps its earlier form.
        if (!section_.bad && (r.Protocol == WhoisProtocol::Rdap) != IsRdapBaseUrl(r.Host)) {
            error(section_.line, "host",
                  r.Protocol == WhoisProtocol::Rdap
                      ? "an RDAP record's host is its base URL, https://rdap.example.net/"
                      : "a URL is the host of an RDAP record (protocol = rdap)");
            section_.bad = true;
        }
        if (section_.bad) return;
        // Growing the vector fills any gap with default records whose hosts are empty; later
        // sections treat those slots as new.
        if (size_t(section_.index) >= records_.size()) records_.resize(size_t(section_.index) + 1);
        // A new record that names no date layout gets layout 1.
        if (section_.isNew && section_.record.Rules.DateFormats.empty())
            section_.record.Rules.DateFormats = {1};
        records_[size_t(section_.index)] = std::move(section_.record);
    }

    std::string file_;
    std::vector<TWhoisServer>& records_;
    std::vector<WhoisServerFileError>& errors_;
    Section section_;
    bool inSection_ = false;
    bool skipping_ = false;
};

void applyFile(const std::string& path, bool mustExist,
               std::vector<TWhoisServer>& records, std::vector<WhoisServerFileError>& errors) {
    // An empty path is ignored. A file that may be missing is skipped when it, or the check
    // itself, fails. A required file that is missing is reported by `ReadTextFile`.
    if (path.empty()) return;
    std::error_code ec;
    if (!mustExist && !std::filesystem::exists(path, ec)) return;
    std::string text, error;
    if (!ReadTextFile(path, text, error, kMaxFileBytes)) {
        errors.push_back({path, 0, {}, error});
        return;
    }
    // A text above the limit is refused as a whole rather than read in part.
    if (text.size() > kMaxFileBytes) {
        errors.push_back({path, 0, {}, "is larger than a server table can be"});
        return;
    }
    ApplyWhoisServerText(text, path, records, errors);
}

} // namespace

std::string WhoisServerFileError::Text() const {
    std::string text = File;
    if (Line > 0) text += ":" + std::to_string(Line);
    text += ": ";
    if (!Field.empty()) text += "field \"" + Field + "\": ";
    return text + Message;
}

void ApplyWhoisServerText(std::string_view text, const std::string& fileName,
                          std::vector<TWhoisServer>& records,
                          std::vector<WhoisServerFileError>& errors) {
    // A reader is made for each text, so no section state carries from one file to the next;
    // `records` is changed in place.
    FileReader(fileName, records, errors).read(text);
}

namespace {

// "москва" -> "xn--80adxhks", "co.uk" -> "co.uk".
std::string AceZoneName(int zone) {
    // Each dot-separated label is converted on its own. When no dot is left, the last label is the
    // whole remainder and the loop ends.
    std::string ace;
    std::string_view name = ZoneName(zone);
    while (!name.empty()) {
        const size_t dot = name.find('.');
        if (!ace.empty()) ace += '.';
        ace += Utf8ToAce(name.substr(0, dot));
        name = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    }
    return ace;
}

} // namespace

// Port-43 records are left alone. An RDAP record takes the base for the first of its zones, in set
// order, that the bootstrap knows; with none known, its host stays as it was.
void TakeRdapBasesFrom(const RdapBootstrap& bootstrap, std::vector<TWhoisServer>& records) {
    for (TWhoisServer& record : records) {
        if (record.Protocol != WhoisProtocol::Rdap) continue;
        for (TDomainZone zone : ZoneSetToArray(record.Zones)) {
            const std::string base = bootstrap.BaseFor(AceZoneName(zone));
            if (base.empty()) continue;
            record.Host = base;
            break;
        }
    }
}

std::shared_ptr<const TWhoisServerTable>
LoadWhoisServerTable(const std::string& dataFile, const std::string& userFile,
                     std::vector<WhoisServerFileError>& errors, const RdapBootstrap* bootstrap) {
    // The built-in records come first, so a record's position in the vector is its index.
    std::vector<TWhoisServer> records(WhoisServers.begin(), WhoisServers.end());
    applyFile(dataFile, true, records, errors);
    // Bases are taken before the user file is applied, so a host the user sets still wins.
    if (bootstrap) TakeRdapBasesFrom(*bootstrap, records);
    applyFile(userFile, false, records, errors);
    return std::make_shared<const TWhoisServerTable>(std::move(records));
}

std::string ProgramWhoisServerFile() {
    namespace fs = std::filesystem;
    // The first candidate that is a regular file wins; the ".." is normalised away in the result.
    // `ec` keeps the check from throwing.
    const fs::path folder = ProgramFolder();
    std::error_code ec;
    for (const fs::path& candidate :
         {folder / kWhoisServerFileName, folder / ".." / "share" / "korv" / kWhoisServerFileName})
        if (fs::is_regular_file(candidate, ec)) return candidate.lexically_normal().string();
    return {};
}

std::string UserWhoisServerFile(const std::string& settingsPath) {
    // The file sits in the settings file's folder.
    return (std::filesystem::path(settingsPath).parent_path() / kWhoisServerFileName).string();
}

std::vector<WhoisServerFileError> InstallWhoisServerTableFromFiles(const std::string& settingsPath) {
    std::vector<WhoisServerFileError> errors;
    RdapBootstrap bootstrap;
    std::string bootstrapFile, bootstrapError;
    // A bootstrap that fails to load is reported, and loading goes on without it.
    const bool haveBootstrap = LoadRdapBootstrap(settingsPath, bootstrap, bootstrapFile, bootstrapError);
    if (!haveBootstrap)
        errors.push_back({std::string(kRdapBootstrapFileName), 0, {},
                          bootstrapError + "; RDAP records keep the base URLs of the data file"});
    const std::string dataFile = ProgramWhoisServerFile();
    if (dataFile.empty())
        errors.push_back({std::string(kWhoisServerFileName), 0, {},
                          "not found beside the program nor in ../share/korv; only the "
                          "built-in servers are used"});
    // An empty settings path means no user file at all. The table is installed even when errors
    // were collected.
    InstallWhoisServerTable(
        LoadWhoisServerTable(dataFile, settingsPath.empty() ? "" : UserWhoisServerFile(settingsPath),
                             errors, haveBootstrap ? &bootstrap : nullptr));
    return errors;
}

} // namespace korv

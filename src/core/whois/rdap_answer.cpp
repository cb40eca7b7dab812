/*
 * Turns the HTTP status and body of an RDAP domain lookup into a WhoisResult. ReadRdapAnswer
 * decides 404 and 429 by status alone; for 200 it hands the body to ReadDomain. ReadDomain bounds
 * the size and nesting, parses without exceptions, and checks that the object is a domain of the
 * asked name. It then fills dates, entities, name servers and finally the state. Each failure goes
 * through Fail, which wipes what was filled so far and leaves rcErrNotRecogn plus a reason. The
 * JSON helpers return empty text, null or 0 for values of the wrong type instead of throwing.
 */
#include "whois/rdap_answer.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "whois/whois_dates.h"

namespace korv {
namespace {

using Json = nlohmann::json;

// Dates before 1900-01-06 are placeholders, as in whois replies.
constexpr TDateTime kEarliestRealDate = 7;
constexpr int kIsoDateLayout = 1;

// Lowercases byte by byte in ASCII; every comparison below lowercases both sides or compares
// against lowercase literals.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Checked before parsing, in one pass without allocating: a body of nothing but brackets
// would otherwise cost a JSON node and a parser frame for every byte.
bool NestsWithin(std::string_view body, int maxDepth) {
    // Only an upper bound is checked: closing brackets lower the depth even below zero, leaving
    // unbalanced input for the parser to reject. With a limit of 2, [[[ fails at the third
    // bracket, while ["[[["] passes because brackets inside a string are not counted.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (inString) {
            // Skips the escaped character, so an escaped quote does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > maxDepth) return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

// Gives empty text for a non-object, a missing key or a non-string value, so callers never meet a
// type error.
std::string Text(const Json& object, const char* key) {
    if (!object.is_object()) return "";
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

// The pointer points into `object` and stays valid only while that JSON value lives.
const Json* Array(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found != object.end() && found->is_array() ? &*found : nullptr;
}

// Compares case-insensitively after dropping one trailing dot from each side, so "Example.COM."
// matches "example.com". An empty answered name never matches.
bool SameName(std::string_view answered, std::string_view asked) {
    auto trim = [](std::string_view name) {
        return !name.empty() && name.back() == '.' ? name.substr(0, name.size() - 1) : name;
    };
    return !answered.empty() && Lower(trim(answered)) == Lower(trim(asked));
}

void Append(std::string& list, const std::string& value) {
    if (value.empty()) return;
    if (!list.empty()) list += ", ";
    list += value;
}

// Takes the first event whose action equals `action`, which callers pass in lowercase. Later
// events with the same action are ignored, and a placeholder date gives 0 just like a missing one.
TDateTime EventDate(const Json& domain, std::string_view action) {
    if (const Json* events = Array(domain, "events"))
        for (const Json& event : *events)
            if (Lower(Text(event, "eventAction")) == action) {
                const TDateTime date = ParseWhoisDate(Text(event, "eventDate"), kIsoDateLayout);
                return date >= kEarliestRealDate ? date : 0;
            }
    return 0;
}

// A vCard property's text value: [name, parameters, type, value]; structured values
// (an org with units) give their parts joined.
std::string VcardValue(const Json& entity, std::string_view property) {
    // Element 1 of a vcardArray holds the property list; element 0 is not examined.
    const Json* card = Array(entity, "vcardArray");
    if (!card || card->size() < 2 || !(*card)[1].is_array()) return "";
    for (const Json& item : (*card)[1]) {
        if (!item.is_array() || item.size() < 4 || !item[0].is_string()) continue;
        // The first property of that name decides, even when its value is of no usable type.
        if (Lower(item[0].get<std::string>()) != property) continue;
        const Json& value = item[3];
        if (value.is_string()) return value.get<std::string>();
        // For example, an array value ["A", 5, "B"] gives "A, B".
        std::string joined;
        if (value.is_array())
            for (const Json& part : value)
                if (part.is_string()) Append(joined, part.get<std::string>());
        return joined;
    }
    return "";
}

bool HasRole(const Json& entity, std::string_view role) {
    if (const Json* roles = Array(entity, "roles"))
        for (const Json& r : *roles)
            if (r.is_string() && Lower(r.get<std::string>()) == role) return true;
    return false;
}

int32_t IanaRegistrarId(const Json& entity) {
    const Json* ids = Array(entity, "publicIds");
    if (!ids) return rcNotRequested;
    for (const Json& id : *ids) {
        if (Lower(Text(id, "type")) != "iana registrar id") continue;
        const std::string digits = Text(id, "identifier");
        // Nine digits at most always fit int32_t, so std::stol can neither throw nor overflow
        // here. The first publicId of this type decides, and a malformed one ends the search.
        if (digits.empty() || digits.size() > 9 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return rcNotRequested;
        return int32_t(std::stol(digits));
    }
    return rcNotRequested;
}

void ReadEntities(const Json& domain, WhoisResult& out) {
    const Json* entities = Array(domain, "entities");
    if (!entities) return;
    for (const Json& entity : *entities) {
        // While Registrar stays empty, each later registrar entity overwrites both the name and
        // the IANA id, so the first one with a name is what remains.
        if (HasRole(entity, "registrar") && out.Registrar.empty()) {
            out.Registrar = VcardValue(entity, "fn");
            out.RegIanaId = IanaRegistrarId(entity);
        }
        // A registrant that gave neither a name nor an org is replaced by the next one, email
        // included.
        if (HasRole(entity, "registrant") && out.Person.empty() && out.Organization.empty()) {
            out.Person = VcardValue(entity, "fn");
            out.Organization = VcardValue(entity, "org");
            out.Email = VcardValue(entity, "email");
        }
    }
}

std::string NameServers(const Json& domain) {
    std::string list;
    if (const Json* servers = Array(domain, "nameservers")) {
        size_t taken = 0;
        for (const Json& server : *servers) {
            // The cap counts only names actually taken, so empty ldhNames do not use it up.
            if (taken == kMaxRdapNameServers) break;
            std::string name = Text(server, "ldhName");
            if (!name.empty() && name.back() == '.') name.pop_back(); // some registries write it absolute
            if (name.empty()) continue;
            Append(list, Lower(name));
            ++taken;
        }
    }
    return list;
}

// Values are lowercased so RdapDomainState can match them against its lowercase literals.
std::vector<std::string> Statuses(const Json& domain) {
    std::vector<std::string> statuses;
    if (const Json* values = Array(domain, "status"))
        for (const Json& value : *values)
            if (value.is_string()) statuses.push_back(Lower(value.get<std::string>()));
    return statuses;
}

// Always returns false, so callers can return its result directly.
bool Fail(WhoisResult& out, std::string* problem, std::string why) {
    out.reset();
    out.State = rcErrNotRecogn;
    if (problem) *problem = std::move(why);
    return false;
}

bool ReadDomain(std::string_view body, std::string_view askedName, TDateTime today, WhoisResult& out,
                std::string* problem) {
    if (body.size() > kMaxRdapBodyBytes) return Fail(out, problem, "the answer is too long");
    if (!NestsWithin(body, kMaxRdapJsonDepth)) return Fail(out, problem, "the answer nests too deep");
    // With exceptions turned off, bad JSON yields a discarded value instead of throwing.
    const Json domain = Json::parse(body.begin(), body.end(), nullptr, false);
    if (domain.is_discarded() || !domain.is_object())
        return Fail(out, problem, "the answer is not JSON");
    // Some registries leave the class name out; one that names another class is no answer.
    const auto className = domain.find("objectClassName");
    if (className != domain.end() && !(className->is_string() && Lower(className->get<std::string>()) == "domain"))
        return Fail(out, problem, "the answer is no RDAP domain object");
    const std::string ldhName = Text(domain, "ldhName");
    if (!SameName(ldhName, askedName))
        return Fail(out, problem, "the answer is about " + (ldhName.empty() ? "no name" : ldhName));
    out.RegDmnId = Text(domain, "handle");
    out.Created = EventDate(domain, "registration");
    out.PaidTill = EventDate(domain, "expiration");
    out.Updated = EventDate(domain, "last changed");
    ReadEntities(domain, out);
    out.NServer = NameServers(domain);
    // The state is set last because it depends on the expiration date read above.
    out.State = RdapDomainState(Statuses(domain), out.PaidTill, today);
    return true;
}

} // namespace

int8_t RdapDomainState(const std::vector<std::string>& statuses, TDateTime expiration,
                       TDateTime today) {
    auto has = [&](std::string_view value) {
        return std::find(statuses.begin(), statuses.end(), value) != statuses.end();
    };
    // For example, {"pending delete", "redemption period"} gives dsRedemptionPeriod, while
    // {"pending delete"} alone gives dsPendingDelete.
    const bool redemption = has("redemption period") || has("pending restore");
    if (has("pending delete")) return redemption ? dsRedemptionPeriod : dsPendingDelete;
    if (redemption) return dsRedemptionPeriod;
    // As the whois reading has it: a registrar's hold alone is how an expired name waits
    // for deletion; with its locks still set the name is kept, just out of the DNS.
    if (has("client hold"))
        return has("client delete prohibited") || has("client transfer prohibited") ? dsRegistered
                                                                                   : dsRedemptionPeriod;
    // An expiration of 0, meaning none was read, never counts as not renewed; the time of day in
    // `today` is dropped before comparing.
    if (expiration >= kEarliestRealDate && expiration < TDateTime(DatePart(today))) return dsNotRenewed;
    if (has("server hold") || has("inactive")) return dsRegistered;
    return dsDelegated;
}

// For example, -1 gives 60, 0 gives 1, 30 stays 30, and 7200 gives 3600.
long RdapBanSeconds(long retryAfterSeconds) {
    if (retryAfterSeconds < 0) return kDefaultRdapBanSeconds;
    return std::clamp(retryAfterSeconds, 1L, kMaxRdapBanSeconds);
}

void ReadRdapAnswer(long status, std::string_view body, std::string_view askedName, TDateTime today,
                    WhoisResult& out, std::string* problem) {
    // Resetting first means 404 and 429 leave every field but State empty.
    out.reset();
    switch (status) {
    case 404:
        out.State = dsFree;
        return;
    case 429:
        out.State = rcErrBanned;
        return;
    case 200:
        // ReadDomain's result is not needed here, because on failure it has already set
        // rcErrNotRecogn and the reason.
        ReadDomain(body, askedName, today, out, problem);
        return;
    default:
        Fail(out, problem, "HTTP status " + std::to_string(status));
        return;
    }
}

} // namespace korv

/*
 * Turns a whois reply, already split into lines, into a WhoisResult. AnalyzeWhoisReply looks up
 * the server record, sends data records to AnalyzeDataReply and takes the server's rate-limit text
 * as a ban. Otherwise it hands a WhoisReply bundle to the Russian reader or the generic reader, by
 * zone. The generic path decides free, unavailable or registered, fills contacts, IDs and dates by
 * zone-specific rules, lets status words and expiry override the state, and then merges a
 * registrar's referral reply. The Russian path reads the registry's state line and its own dates.
 */
#include "whois/whois_analysis.h"

#include <charconv>
#include <initializer_list>
#include <optional>
#include <string>

#include "base/text_utils.h"
#include "whois/cp1251.h"
#include "whois/data_reply_reading.h"
#include "whois/whois_dates.h"

namespace korv {

// RU-CENTER's whois server, the one the com registry names for the domains of
// the largest Russian registrar; the block is read only when its exact header
// line is present, so another registrar's reply is never misread.
const std::string_view ContactBlockRegistrarHost = "whois.nic.ru";

namespace {

// Its trailing space is not required: ReadReferralReply trims trailing blanks from both sides and
// ignores ASCII case before comparing.
constexpr std::string_view kContactBlockHeader = "Registrant Contact Information : ";

// Dates before 1900-01-06 are placeholders some servers print for "no date".
constexpr TDateTime kEarliestRealDate = 7;

bool IsOneOf(TDomainZone zone, std::initializer_list<TDomainZone> zones) {
    for (TDomainZone z : zones)
        if (z == zone) return true;
    return false;
}

bool IsRuRegistryZone(TDomainZone z) {
    // Only these zones are read by AnalyzeRuReply; every other zone takes the generic reader.
    return IsOneOf(z, {dzRu, dzSu, dzruRF, dzOrgRu, dzNetRu, dzPpRu});
}
bool IsUkZone(TDomainZone z) {
    return IsOneOf(z, {dzUk, dzCoUk, dzOrgUk, dzMeUk});
}
bool IsPlZone(TDomainZone z) {
    return IsOneOf(z, {dzPl, dzOrgPl, dzComPl, dzInfoPl, dzNetPl});
}
bool IsIlZone(TDomainZone z) {
    return IsOneOf(z, {dzIl, dzCoIl, dzNetIl});
}
bool IsKzZone(TDomainZone z) {
    return IsOneOf(z, {dzKZ, dzComKz, dzNetKz, dzOrgKz});
}

bool IsExpired(TDateTime paidTill, TDateTime today) {
    // Dates below kEarliestRealDate, including an unread 0, never count as expired. The comparison
    // is against today's date part, so a domain paid till any time today is still current.
    return paidTill >= kEarliestRealDate && paidTill < TDateTime(DatePart(today));
}

// Every line gets one LF, the last included, so original CR LF breaks appear as a single "\n" to
// the pattern tests.
std::string JoinLines(const ReplyLines& lines) {
    size_t size = 0;
    for (std::string_view line : lines)
        size += line.size() + 1;
    std::string text;
    text.reserve(size);
    for (std::string_view line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

int32_t IanaIdOf(std::string_view value) {
    int32_t id = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), id);
    // Only a whole decimal number gives an ID. Empty text, trailing characters as in "146a", or a
    // value out of int32_t range all give rcNotRequested, while "146" gives 146.
    if (value.empty() || ec != std::errc() || end != value.data() + value.size())
        return rcNotRequested;
    return id;
}

// --- Generic replies -------------------------------------------------------

bool IsUnavailable(const WhoisReply& r) {
    const std::string_view t = r.text;
    const TDomainZone z = r.zone;
    // For zones in ChineseZones, either of two fixed texts marks the name unavailable.
    if (ChineseZones.contains(z) &&
        (Contains(t, "保留域名不可以注册") || Contains(t, "国家禁止与限制注册")))
        return true;
    // This relies on enum order: every zone from dzXyz through dzSystems is checked for the ICANN
    // name-collision text.
    if (z >= dzXyz && z <= dzSystems && Contains(t, "Name Collision Reservation From ICANN"))
        return true;
    // by and its Cyrillic zone treat an auction notice or a syntax-error reply as unavailable.
    if (IsOneOf(z, {dzBy, dzcyrBel}) &&
        (Contains(t, "Object pending auction") || Contains(t, "Parameter value syntax error")))
        return true;
    if (z == dzUk && (Contains(t, "Right of registration:") || Contains(t, " are for use by the")))
        return true;
    // The server's own UnavailableText comes last; an empty one never matches, since Contains
    // rejects empty patterns.
    return Contains(t, r.server.UnavailableText);
}

std::string ReadRegistrar(const WhoisReply& r) {
    const std::string_view key = r.server.RegistrarKey;
    const TDomainZone z = r.zone;
    // The sub-key case differs between these zones ("Name") and ee ("name") because SectionValues
    // compares sub-keys case-sensitively.
    if (IsOneOf(z, {dzBe, dzCa, dzIt, dzEu})) return SectionValues(r.lines, key, "Name");
    if (z == dzEe) return SectionValues(r.lines, key, "name");
    // These zones give the registrar as the whole section under RegistrarKey, every line a value.
    if (IsUkZone(z) || IsPlZone(z) || IsOneOf(z, {dzCl, dzCh, dzNl}))
        return SectionValues(r.lines, key);
    // By default the registrar is the first line starting with RegistrarKey, value after its
    // colon.
    return FindValue(r.lines, key);
}

struct ZoneMarker {
    TDomainZone zone;
    std::string_view marker;
};

// Zones whose registered replies are known by a text rather than by a registrar.
constexpr ZoneMarker kRegisteredMarkers[] = {
    {dzName, "Domain Name ID"},
    {dzBe, "Registered:"},
    {dzDe, "Status: "},
    {dzMd, "Domain name: "},
    {dzKg, "Name servers in the listed order"},
    {dzPl, "created:"},
    {dzOrgPl, "created:"},
    {dzComPl, "created:"},
    {dzInfoPl, "created:"},
    {dzNetPl, "created:"},
    {dzIm, "Name:"},
    {dzLv, "[Holder]"},
    {dzEu, "Registrar:"},
    {dzJp, "[Domain Name]"},
    {dzDk, "Status:"},
    {dzKr, "Registered Date"},
    {dzHu, "record created"},
    {dzTw, "Record created on"},
    {dzPt, "Data de registo / Creation Date (dd/mm/yyyy)"},
    {dzCl, "ACE:"},
    {dzIr, "domain:"},
    {dzFi, "domain:"},
    {dzSk, "Domain-name"},
    {dzMy, "a [Domain Name]"},
};

// The text whose presence means "registered"; nullopt where the registrar's
// presence decides.
std::optional<std::string_view> RegisteredMarker(const WhoisReply& r) {
    // bg is judged by its created key and io by its person key, both taken from the server record
    // rather than the table.
    if (r.zone == dzBg) return r.server.CreatedKey;
    if (r.zone == dzIo) return r.server.PersonKey;
    // The first entry for the zone wins; unlisted zones fall through to nullopt.
    for (const ZoneMarker& m : kRegisteredMarkers)
        if (m.zone == r.zone) return m.marker;
    return std::nullopt;
}

bool IsRegistered(const WhoisReply& r, const std::string& registrar) {
    auto marker = RegisteredMarker(r);
    // With a marker the registrar plays no part, so a listed zone counts as registered by its text
    // even with no registrar read.
    return marker ? Contains(r.text, *marker) : !registrar.empty();
}

void ReadContacts(const WhoisReply& r, WhoisResult& out) {
    const TWhoisServer& s = r.server;
    const ReplyLines& lines = r.lines;
    const TDomainZone z = r.zone;
    auto first = [&](std::string_view key) { return FindValue(lines, key); };
    auto all = [&](std::string_view key) { return FindValue(lines, key, true); };
    auto afterKey = [&](std::string_view key) { return FindValue(lines, key, false, true, true); };
    auto section = [&](std::string_view key, std::string_view subKey = {}) {
        return SectionValues(lines, key, subKey);
    };

    // Each branch matches one reply layout: sections with named sub-keys, sections whose lines are
    // all values, values right after a key, or plain key lines.
    if (z == dzCa || z == dzIt || z == dzEu) {
        out.Person = section(s.PersonKey, "Name");
        out.Organization = section(s.OrgKey, z == dzEu ? "Organisation" : "Name");
        // it joins every e-mail line; ca and eu take the e-mail sub-key inside the person section.
        out.Email = z == dzIt ? all(s.EmailKey) : section(s.PersonKey, s.EmailKey);
        out.NServer = section(s.NServerKey);
    } else if (z == dzEe) {
        out.Person = section(s.PersonKey, "name");
        out.Organization = section(s.OrgKey, "Organisation");
        out.Email = section(s.PersonKey, s.EmailKey);
        out.NServer = all(s.NServerKey);
    } else if (IsUkZone(z) || IsPlZone(z) || z == dzCh || z == dzBg) {
        out.Person = section(s.PersonKey);
        out.Organization = section(s.OrgKey);
        // bg's e-mails are plain key lines, joined when repeated; the other zones here read a
        // whole section.
        out.Email = z == dzBg ? all(s.EmailKey) : section(s.EmailKey);
        out.NServer = section(s.NServerKey);
    } else if (z == dzJp || z == dzSk) {
        out.Person = afterKey(s.PersonKey);
        out.Organization = afterKey(s.OrgKey);
        out.Email = afterKey(s.EmailKey);
        out.NServer = afterKey(s.NServerKey);
    } else {
        out.Person = first(s.PersonKey);
        out.Organization = first(s.OrgKey);
        if (IsIlZone(z)) {
            out.Email = section(s.EmailKey);
            out.NServer = all(s.NServerKey);
        } else if (IsOneOf(z, {dzBe, dzKg, dzFm, dzWs, dzcyrUkr, dzNl})) {
            out.Email = all(s.EmailKey);
            out.NServer = section(s.NServerKey);
        } else if (IsKzZone(z)) {
            out.Email = all(s.EmailKey);
            // kz first joins the primary and secondary server lines; only when both are missing is
            // the name-server section read.
            out.NServer = FindTwoValues(lines, "Primary server", "Secondary server");
            if (out.NServer.empty()) out.NServer = section(s.NServerKey);
        } else {
            out.Email = all(s.EmailKey);
            out.NServer = all(s.NServerKey);
        }
    }
}

// The kg registry lists the registrant as "organisation, e-mail, ..." in one
// section, with the organisation in the Cyrillic legacy code page.
void ReadKgOrganization(const WhoisReply& r, WhoisResult& out) {
    // The registrant text is split at its first two commas: "Org,mail@x,rest" gives organisation
    // "Org" and e-mail "mail@x". Without any comma the whole text is the organisation.
    const std::string registrant = SectionValues(r.lines, r.server.OrgKey);
    const size_t firstComma = registrant.find(',');
    out.Organization = Cp1251OrUtf8ToUtf8(std::string_view(registrant).substr(0, firstComma));
    // The e-mail ReadContacts found is always dropped, and with fewer than two commas it stays
    // empty.
    out.Email.clear();
    if (firstComma == std::string::npos) return;
    const size_t secondComma = registrant.find(',', firstComma + 1);
    if (secondComma == std::string::npos) return;
    out.Email = Cp1251OrUtf8ToUtf8(
        std::string_view(registrant).substr(firstComma + 1, secondComma - firstComma - 1));
}

void ReadDates(const WhoisReply& r, WhoisResult& out) {
    const TWhoisServer& s = r.server;
    const ReplyLines& lines = r.lines;
    const int code = s.DateFormat;
    auto ofKey = [&](std::string_view key) { return DateOfKey(lines, code, key); };
    auto afterSpace = [&](std::string_view key) { return DateAfterSpace(lines, key); };

    // The Ukrainian regional zones mix layouts. Keys read with afterSpace carry a handle before a
    // layout-3 date, and the others use the server's DateFormat. kg reads expiry and update in
    // layout 6 after the key, jp and sk take values right after the key, and ch reads creation
    // from a section.
    switch (r.zone) {
    case dzLvivUa:
        out.Created = afterSpace(s.CreatedKey);
        out.PaidTill = ofKey(s.PaidTillKey);
        out.Updated = ofKey(s.UpdatedKey);
        break;
    case dzOdUa:
    case dzOdessaUa:
        out.Created = afterSpace(s.CreatedKey);
        out.PaidTill = afterSpace(s.PaidTillKey);
        out.Updated = afterSpace(s.UpdatedKey);
        break;
    case dzCrimeaUa:
    case dzSebastopolUa:
    case dzYaltaUa:
        out.Created = ofKey(s.CreatedKey);
        out.PaidTill = afterSpace(s.PaidTillKey);
        out.Updated = afterSpace(s.UpdatedKey);
        break;
    case dzKg:
        out.Created = ofKey(s.CreatedKey);
        out.PaidTill = DateAfterKey(lines, s.PaidTillKey);
        out.Updated = DateAfterKey(lines, s.UpdatedKey);
        break;
    case dzJp:
    case dzSk:
        out.Created = DateOfKey(lines, code, s.CreatedKey, true);
        out.PaidTill = DateOfKey(lines, code, s.PaidTillKey, true);
        out.Updated = DateOfKey(lines, code, s.UpdatedKey, true);
        break;
    case dzCh:
        out.Created = SectionDate(lines, code, s.CreatedKey);
        out.PaidTill = ofKey(s.PaidTillKey);
        out.Updated = ofKey(s.UpdatedKey);
        break;
    default:
        out.Created = ofKey(s.CreatedKey);
        out.PaidTill = ofKey(s.PaidTillKey);
        out.Updated = ofKey(s.UpdatedKey);
        break;
    }
}

void ApplyStatusWords(const WhoisReply& r, WhoisResult& out) {
    auto has = [&](std::string_view word) { return ContainsIgnoringCase(r.text, word); };
    // Status words are found anywhere in the reply, ignoring ASCII case, and pendingDelete wins
    // over the others. An expiry before today gives dsNotRenewed only when no status word appears.
    if (has("pendingDelete")) {
        out.State = dsPendingDelete;
    } else if (has("redemptionPeriod") || has("clientHold")) {
        out.State = dsRedemptionPeriod;
        // A hold that the registrar keeps against transfer or deletion is a
        // registrar's lock on a live domain, not the grace period.
        if (has("clientHold") && (has("clientDeleteProhibited") || has("clientTransferProhibited")))
            out.State = dsRegistered;
    } else if (IsExpired(out.PaidTill, r.today)) {
        out.State = dsNotRenewed;
    }
}

// The registrar's reply follows the registry's: its dates, when it has them
// in layout 1, are the more current ones.
void ReadReferralReply(const WhoisReply& r, WhoisResult& out) {
    const TWhoisServer& s = r.server;
    // Layout 1 is tried on the last matching line, keys ignoring case; where it gives no date, the
    // registry's value stays.
    out.Created = DateOfKeyLast(r.lines, 1, s.CreatedKey, false, out.Created);
    out.PaidTill = DateOfKeyLast(r.lines, 1, s.PaidTillKey, false, out.PaidTill);
    out.Updated = DateOfKeyLast(r.lines, 1, s.UpdatedKey, false, out.Updated);

    // The contact block is read only for net, com and edu names referred to
    // ContactBlockRegistrarHost, the host compared ignoring case.
    if (!IsOneOf(r.zone, {dzNet, dzCom, dzEdu}) ||
        !EqualsIgnoringAsciiCase(r.referralHost, ContactBlockRegistrarHost))
        return;
    // Trailing blanks are not significant, whatever the server pads with.
    auto trimmedRight = [](std::string_view s) {
        while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
            s.remove_suffix(1);
        return s;
    };
    for (size_t i = 0; i < r.lines.size(); ++i) {
        if (!EqualsIgnoringAsciiCase(trimmedRight(r.lines[i]), trimmedRight(kContactBlockHeader)))
            continue;
        // The block is positional: the person is the line right after the header and the e-mail
        // the third line after it, both untrimmed. Only the first header counts.
        if (i + 1 < r.lines.size()) out.Person = std::string(r.lines[i + 1]);
        if (i + 3 < r.lines.size()) out.Email = std::string(r.lines[i + 3]);
        return;
    }
}

void ClearPlaceholderDates(WhoisResult& out) {
    // Values below kEarliestRealDate, negative ones included, become 0, which every reader here
    // takes as no date.
    for (TDateTime* date : {&out.PaidTill, &out.Updated, &out.Created})
        if (*date < kEarliestRealDate) *date = 0;
}

// --- Russian registry replies ------------------------------------------------

void ReadRuDates(const WhoisReply& r, WhoisResult& out) {
    const TWhoisServer& s = r.server;
    // These two registrars write day.month.year and name the expiry "reg-till".
    const bool registrarLayout =
        (r.serverIndex == 1 && Contains(r.text, "registrar:  R01")) ||
        (r.serverIndex == 3 && Contains(r.text, "registrar:  SALENAMES-RU"));
    if (registrarLayout) {
        out.Created = DateOfKey(r.lines, 4, s.CreatedKey);
        out.PaidTill = DateOfKey(r.lines, 4, "reg-till");
        out.Freedate = DateOfKey(r.lines, 4, "free-date");
    } else {
        out.Created = DateOfKey(r.lines, s.DateFormat, s.CreatedKey);
        out.PaidTill = DateOfKey(r.lines, s.DateFormat, s.PaidTillKey);
        out.Freedate = DateOfKey(r.lines, s.DateFormat, "free-date");
    }
}

void ReadRuRegistration(const WhoisReply& r, const std::string& stateValue, WhoisResult& out) {
    const TWhoisServer& s = r.server;
    // UNVERIFIED is tested first because it contains VERIFIED; when neither appears, Verified
    // keeps the value reset gave it.
    if (Contains(stateValue, "UNVERIFIED"))
        out.Verified = 0;
    else if (Contains(stateValue, "VERIFIED"))
        out.Verified = 1;
    out.Email = FindValue(r.lines, s.EmailKey, true);
    out.Person = FindValue(r.lines, "person");
    out.Organization = FindValue(r.lines, "org");
    out.Registrar = FindValue(r.lines, s.RegistrarKey);
    out.NServer = FindValue(r.lines, s.NServerKey, true);
    ReadRuDates(r, out);
}

} // namespace

bool AnalyzeRuReply(const WhoisReply& r, WhoisResult& out) {
    int8_t state = rcErrNotRecogn;
    std::string stateValue;
    // NotFoundText and then UnavailableText decide first; only a reply with neither is searched
    // for a state line.
    if (Contains(r.text, r.server.NotFoundText)) {
        state = dsFree;
    } else if (Contains(r.text, r.server.UnavailableText)) {
        state = dsUnavailable;
    } else {
        // This relies on enum order: zones from dzMskRu to dzPpRu count as registered by a
        // "domain:" line alone, and the state line can still refine that.
        if (r.zone >= dzMskRu && r.zone <= dzPpRu && Contains(r.text, "domain:"))
            state = dsRegistered;
        stateValue = FindValue(r.lines, "state");
        // NOT DELEGATED is tested first because it contains DELEGATED.
        if (Contains(stateValue, "NOT DELEGATED"))
            state = dsRegistered;
        else if (Contains(stateValue, "DELEGATED"))
            state = dsDelegated;
    }
    // Contacts, registrar and dates are read only for registered or delegated names.
    if (state == dsRegistered || state == dsDelegated) ReadRuRegistration(r, stateValue, out);

    // x-freeing overrides whatever state was found, even free or unrecognised; a past expiry does
    // the same when no x-freeing appears.
    if (Contains(r.text, "x-freeing"))
        state = dsPendingDelete;
    else if (IsExpired(out.PaidTill, r.today))
        state = dsNotRenewed;
    out.State = state;
    return state != rcErrNotRecogn;
}

// The com registry has renamed keys since its pattern set was made: the
// registrar's host is "Registrar WHOIS Server" (which the prefix "Registrar"
// would take for the registrar), the expiry is "Registry Expiry Date" in ISO
// form, and the IANA ID is "Registrar IANA ID". Read those too, so that replies
// of both generations give the same fields.
bool UsesComRegistryPatterns(const TWhoisServer& s) {
    // The com pattern set is recognised by its NotFoundText alone, which must be exactly "No match
    // for".
    return s.NotFoundText == "No match for";
}

void ReadCurrentComKeys(const WhoisReply& r, WhoisResult& out) {
    if (!UsesComRegistryPatterns(r.server)) return;
    const std::string registrar =
        FindValue(r.lines, std::string(r.server.RegistrarKey) + ":", false, true, true);
    if (!registrar.empty()) out.Registrar = registrar;
    // Each date is filled only when the server's own keys left it at 0, and is parsed in layout 1.
    if (out.Created == 0) out.Created = DateOfKey(r.lines, 1, r.server.CreatedKey);
    if (out.PaidTill == 0) out.PaidTill = DateOfKey(r.lines, 1, "Registry Expiry Date");
    if (out.Updated == 0) out.Updated = DateOfKey(r.lines, 1, r.server.UpdatedKey);
    // A negative RegIanaId means none was read, and the last "Registrar IANA ID" line then
    // supplies it.
    if (out.RegIanaId < 0) out.RegIanaId = IanaIdOf(FindValueLast(r.lines, "Registrar IANA ID"));
}

bool AnalyzeGenericReply(const WhoisReply& r, WhoisResult& out) {
    out.State = rcErrNotRecogn;
    // With a referral the registry knew the name, whatever the registrar says.
    if (r.referralHost.empty() && Contains(r.text, r.server.NotFoundText)) {
        out.State = dsFree;
        return true;
    }
    if (IsUnavailable(r)) {
        out.State = dsUnavailable;
        return true;
    }
    out.Registrar = ReadRegistrar(r);
    // A reply that is not registered returns false with the state rcErrNotRecogn and the registrar
    // already stored.
    if (!IsRegistered(r, out.Registrar)) return false;
    // dsDelegated is the starting state; status words, expiry and the pl rule below may change it.
    out.State = dsDelegated;

    ReadContacts(r, out);
    // For kg, the organisation and e-mail from ReadContacts are replaced.
    if (r.zone == dzKg) ReadKgOrganization(r, out);
    out.RegDmnId = FindValueLast(r.lines, r.server.DomainIdKey);
    out.RegIanaId = IanaIdOf(FindValueLast(r.lines, r.server.IanaIdKey));
    ReadDates(r, out);
    // The order matters. com dates are read before ApplyStatusWords so their expiry counts toward
    // dsNotRenewed. The referral reply comes after, so its dates never change the state, and
    // placeholder dates are cleared only once every reader is done.
    ReadCurrentComKeys(r, out);
    ApplyStatusWords(r, out);
    if (!r.referralHost.empty()) ReadReferralReply(r, out);
    ClearPlaceholderDates(out);
    // A pl name that no registrar looks after is registered but not in service.
    if (IsPlZone(r.zone) && out.Registrar.empty()) out.State = dsRegistered;
    // True only for states ordered above rcErrNotAccess.
    return out.State > rcErrNotAccess;
}

bool AnalyzeWhoisReply(TDomainZone zone, const TWhoisServer& server, int serverIndex,
                       const ReplyLines& lines, std::string_view referralHost, WhoisResult& out,
                       TDateTime today) {
    // The result is reset first, so each reader starts from empty fields.
    out.reset();
    const std::string text = JoinLines(lines);
    // Data records are recognised by server index and read by their own reader, before the
    // rate-limit test and without it.
    if (IsDataRecord(serverIndex))
        return AnalyzeDataReply(server, lines, text, referralHost, out, today);
    // An empty RateLimitText never matches, so such a server is never taken as banning.
    if (Contains(text, server.RateLimitText)) {
        out.State = rcErrBanned;
        return true;
    }
    const WhoisReply reply{zone, server, serverIndex, lines, text, referralHost, today};
    return IsRuRegistryZone(zone) ? AnalyzeRuReply(reply, out) : AnalyzeGenericReply(reply, out);
}

bool AnalyzeWhoisReply(TDomainZone zone, int serverIndex, const ReplyLines& lines,
                       std::string_view referralHost, WhoisResult& out, TDateTime today) {
    const auto table = CurrentWhoisServerTable();
    const TWhoisServer* record = table->Record(serverIndex);
    // An index with no record gives reset fields with rcErrNotRecogn and false.
    if (!record) {
        out.reset();
        out.State = rcErrNotRecogn;
        return false;
    }
    return AnalyzeWhoisReply(zone, *record, serverIndex, lines, referralHost, out, today);
}

} // namespace korv

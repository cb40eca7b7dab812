/*
 * Builds the ten built-in whois records from three pattern sets plus per-host limits. It wraps
 * them, with any records from data, in an immutable table that also collects the zones some record
 * serves, and keeps one process-wide current table behind a mutex. TWhoisHosts pairs one table
 * with a list of host overrides of the same length, which Load fills from the settings. The free
 * ZoneFitsServer and FirstServerForZone ask whichever table is current at the time of the call.
 * IsRdapBaseUrl tells a service URL from a plain host by its scheme.
 */
#include "whois/whois_servers.h"

#include <cctype>

#include "settings/ini_file.h"

namespace korv {
namespace {

// Zones of the seven records built by russian() below, all sharing one set and one pattern set.
const TZoneSet kRussianZones = TZoneSet::of({dzRu, dzSu, dzruRF, dzOrgRu, dzNetRu, dzPpRu});
// Both com front ends serve this single zone.
const TZoneSet kComZones = TZoneSet::of({dzCom});
// Zones of the one record that uses kRegionalPatterns.
const TZoneSet kRegionalZones =
    TZoneSet::of({dzMskRu, dzSpbRu, dzMskSu, dzSpbSu, dzComRu, dzMoscow, dzMoskva});

// Ban text shared by five of the Russian-zone records and by the regional record; the other two
// pass their own.
constexpr std::string_view kRuRateLimit = "You have exceeded allowed connection rate";

// The fields of the built-in table, in its order.
struct PatternSet {
    // The positional initializers below depend on this field order; moving a field silently shifts
    // every text into the wrong key.
    std::string_view notFound, registrar, person, org, email, created, paidTill, updated,
        nserver;
    // Copied into TWhoisServer::DateFormat; its meaning belongs to the date parser.
    int32_t dateFormat;
    std::string_view unavailable, domainId, ianaId;
};

// Copies each pattern into the record field of the same role, while host, limit, zones and ban
// text come from the arguments, so one pattern set serves several hosts. Fields not set here, such
// as Protocol, Rules and the query form, keep their defaults.
TWhoisServer builtIn(std::string_view host, uint16_t maxRequests, int32_t periodMs,
                     const TZoneSet& zones, const PatternSet& p, std::string_view rateLimitText) {
    TWhoisServer s;
    s.Host = host;
    s.MaxRequests = maxRequests;
    s.PeriodMs = periodMs;
    s.Zones = zones;
    s.NotFoundText = p.notFound;
    s.RegistrarKey = p.registrar;
    s.PersonKey = p.person;
    s.OrgKey = p.org;
    s.EmailKey = p.email;
    s.CreatedKey = p.created;
    s.PaidTillKey = p.paidTill;
    s.UpdatedKey = p.updated;
    s.NServerKey = p.nserver;
    s.RateLimitText = rateLimitText;
    s.DateFormat = p.dateFormat;
    s.UnavailableText = p.unavailable;
    s.DomainIdKey = p.domainId;
    s.IanaIdKey = p.ianaId;
    // Marks the record's origin for display, as data records carry their own source text.
    s.Source = "built in";
    return s;
}

// Pattern set of the Russian registry and registrars.
constexpr PatternSet kRussianPatterns{
    "No entries found for", "registrar", "person", "org", "e-mail", "created", "paid-till", "",
    "nserver", 1, "Domain can not be registered", "Domain ID", "Sponsoring Registrar IANA ID"};

// Pattern set of the com registry.
constexpr PatternSet kComPatterns{"No match for",
                                  "Registrar",
                                  "Registrant Name",
                                  "Registrant Organization",
                                  "Registrant Email",
                                  "Creation Date",
                                  "Expiration Date",
                                  "Updated Date",
                                  "Name Server",
                                  5,
                                  "To single out one record",
                                  "Registry Domain ID",
                                  "Sponsoring Registrar IANA ID"};

// Pattern set of the registry of the regional zones.
constexpr PatternSet kRegionalPatterns{"Domain not found.",
                                       "Sponsoring Registrar",
                                       "Registrant Name",
                                       "Registrant Organization",
                                       "Registrant Email",
                                       "Created Date",
                                       "Registry Expiry Date",
                                       "Updated Date",
                                       "Name Server",
                                       1,
                                       "Domain can not be registered",
                                       "Domain ID",
                                       "Sponsoring Registrar IANA ID"};

// Every record of the Russian-zone family shares zones and patterns; only host, limit and ban text
// differ.
TWhoisServer russian(std::string_view host, uint16_t maxRequests, int32_t periodMs,
                     std::string_view rateLimitText) {
    return builtIn(host, maxRequests, periodMs, kRussianZones, kRussianPatterns, rateLimitText);
}

TWhoisServer comRegistry(std::string_view host) {
    // Both com front ends get 30 requests per 60000 ms and an empty ban text.
    return builtIn(host, 30, 60000, kComZones, kComPatterns, "");
}

} // namespace

// Hosts: the registry of ru/su/рф; the registrars' own whois servers for the same
// zones (1 names R01 in its replies, 3 SALENAMES-RU); the com registry and its
// second front end; the registry of the regional zones. Each can be overridden
// in the settings, because registrars move their whois hosts.
const std::array<TWhoisServer, kWhoisServerCount> WhoisServers = {
    russian("whois.tcinet.ru", 30, 65000, kRuRateLimit),
    russian("whois.r01.ru", 11, 60000, kRuRateLimit),
    russian("whois.nic.ru", 4, 65000, kRuRateLimit),
    russian("whois.salenames.ru", 4, 65000, kRuRateLimit),
    russian("whois.reg.ru", 2, 65000, "You've exceeded rate limit for this service"),
    russian("whois.webnames.ru", 2, 60000, kRuRateLimit),
    russian("whois.naunet.ru", 3, 65000, "You are not allowed to connect due to"),
    comRegistry("whois.verisign-grs.com"),
    comRegistry("whois.crsnic.net"),
    builtIn("whois.flexireg.net", 20, 11000, kRegionalZones, kRegionalPatterns, kRuRateLimit),
};

// Copies the built-in array into a vector and delegates, so the built-in table gets the same zone
// collection as one made from data.
TWhoisServerTable::TWhoisServerTable()
    : TWhoisServerTable(std::vector<TWhoisServer>(WhoisServers.begin(), WhoisServers.end())) {}

TWhoisServerTable::TWhoisServerTable(std::vector<TWhoisServer> records)
    : records_(std::move(records)) {
    // Gathers the zones of every record once, at construction; the table never changes afterwards,
    // so ServedZones needs no recomputing.
    for (const TWhoisServer& record : records_)
        for (TDomainZone zone : ZoneSetToArray(record.Zones))
            servedZones_.insert(zone);
}

const TWhoisServer* TWhoisServerTable::Record(int index) const {
    // Negative and too-large indexes both give null, so callers test the pointer instead of
    // comparing with Count.
    if (index < 0 || index >= Count()) return nullptr;
    return &records_[size_t(index)];
}

bool TWhoisServerTable::ZoneFitsServer(int zone, int index) const {
    const TWhoisServer* record = Record(index);
    // An index without a record fits no zone.
    return record && record->Zones.contains(zone);
}

int TWhoisServerTable::FirstServerForZone(int zone) const {
    // Scans in index order, so for a zone served by several records the lowest index wins; the
    // built-in records come first and therefore win over data records.
    for (int i = 0; i < Count(); ++i)
        if (ZoneFitsServer(zone, i)) return i;
    return -1;
}

namespace {

// Guards only the pointer slot; the table it points to is immutable and needs no lock.
std::mutex& tableMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<const TWhoisServerTable>& installedTable() {
    // Created on first use, with the built-in records, so a current table exists before anything
    // is installed.
    static std::shared_ptr<const TWhoisServerTable> table =
        std::make_shared<const TWhoisServerTable>();
    return table;
}

} // namespace

std::shared_ptr<const TWhoisServerTable> CurrentWhoisServerTable() {
    std::lock_guard lock(tableMutex());
    // Returns a copy of the pointer made under the lock; the caller keeps its table alive even
    // after another is installed.
    return installedTable();
}

void InstallWhoisServerTable(std::shared_ptr<const TWhoisServerTable> table) {
    // Null installs a fresh built-in table; it is built before the lock is taken, so the lock is
    // held only for the swap.
    if (!table) table = std::make_shared<const TWhoisServerTable>();
    std::lock_guard lock(tableMutex());
    installedTable() = std::move(table);
}

// A null table becomes the built-in one, and overrides_ starts with one empty entry per record,
// meaning no host is overridden; table_ and overrides_ are only ever replaced together, which
// keeps their lengths equal.
TWhoisHosts::TWhoisHosts(std::shared_ptr<const TWhoisServerTable> table)
    : table_(table ? std::move(table) : std::make_shared<const TWhoisServerTable>()),
      overrides_(size_t(table_->Count())) {}

TWhoisHosts::TWhoisHosts(const TWhoisHosts& other) {
    // Only the source is locked, because the object under construction is not yet visible to other
    // threads.
    std::lock_guard lock(other.mutex_);
    table_ = other.table_;
    overrides_ = other.overrides_;
}

TWhoisHosts& TWhoisHosts::operator=(const TWhoisHosts& other) {
    // Returns early on self-assignment because locking the same mutex twice would deadlock.
    if (this == &other) return *this;
    // scoped_lock takes both mutexes without deadlock when two threads assign in opposite
    // directions.
    std::scoped_lock lock(mutex_, other.mutex_);
    table_ = other.table_;
    overrides_ = other.overrides_;
    return *this;
}

std::string TWhoisHosts::Host(int index) const {
    std::lock_guard lock(mutex_);
    // Record rejects a bad index, and overrides_ has the table's length, so a surviving index is
    // valid for both.
    const TWhoisServer* record = table_->Record(index);
    if (!record) return {};
    const std::string& custom = overrides_[size_t(index)];
    // An empty override stands for none.
    return custom.empty() ? record->Host : custom;
}

bool TWhoisHosts::IsOverridden(int index) const {
    std::lock_guard lock(mutex_);
    return index >= 0 && index < int(overrides_.size()) && !overrides_[size_t(index)].empty();
}

void TWhoisHosts::SetHost(int index, std::string host) {
    std::lock_guard lock(mutex_);
    // An index outside the records is ignored without notice.
    if (index < 0 || index >= int(overrides_.size())) return;
    overrides_[size_t(index)] = std::move(host);
}

void TWhoisHosts::Load(const IniFile& ini) {
    const int count = int(overrides_.size());
    for (int i = 0; i < count; ++i)
        SetHost(i, ini.readString("WhoisServers", "Host" + std::to_string(i), ""));
}

bool ZoneFitsServer(int zone, int serverIndex) {
    // Fetches the current table on every call, so an installed table takes effect from the next
    // call on.
    return CurrentWhoisServerTable()->ZoneFitsServer(zone, serverIndex);
}

int FirstServerForZone(int zone) {
    return CurrentWhoisServerTable()->FirstServerForZone(zone);
}

bool IsRdapBaseUrl(std::string_view text) {
    auto startsNoCase = [&](std::string_view prefix) {
        if (text.size() <= prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
        return true;
    };
    return startsNoCase("https://") || startsNoCase("http://");
}

} // namespace korv

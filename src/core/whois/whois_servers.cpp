#include "whois/whois_servers.h"

#include "settings/ini_file.h"

namespace korv {
namespace {

const TZoneSet kRussianZones = TZoneSet::of({dzRu, dzSu, dzruRF, dzOrgRu, dzNetRu, dzPpRu});
const TZoneSet kComZones = TZoneSet::of({dzCom});
const TZoneSet kRegionalZones =
    TZoneSet::of({dzMskRu, dzSpbRu, dzMskSu, dzSpbSu, dzComRu, dzMoscow, dzMoskva});

constexpr std::string_view kRuRateLimit = "You have exceeded allowed connection rate";

// Pattern set of the Russian registry and registrars.
TWhoisServer russian(std::string_view host, uint16_t maxRequests, int32_t periodMs,
                     std::string_view rateLimitText) {
    return {host,
            maxRequests,
            periodMs,
            kRussianZones,
            "No entries found for",
            "registrar",
            "person",
            "org",
            "e-mail",
            "created",
            "paid-till",
            "",
            "nserver",
            rateLimitText,
            1,
            "Domain can not be registered",
            "Domain ID",
            "Sponsoring Registrar IANA ID"};
}

// Pattern set of the com registry.
TWhoisServer comRegistry(std::string_view host) {
    return {host,
            30,
            60000,
            kComZones,
            "No match for",
            "Registrar",
            "Registrant Name",
            "Registrant Organization",
            "Registrant Email",
            "Creation Date",
            "Expiration Date",
            "Updated Date",
            "Name Server",
            "",
            5,
            "To single out one record",
            "Registry Domain ID",
            "Sponsoring Registrar IANA ID"};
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
    TWhoisServer{"whois.flexireg.net", 20, 11000, kRegionalZones, "Domain not found.",
                 "Sponsoring Registrar", "Registrant Name", "Registrant Organization",
                 "Registrant Email", "Created Date", "Registry Expiry Date", "Updated Date",
                 "Name Server", kRuRateLimit, 1, "Domain can not be registered", "Domain ID",
                 "Sponsoring Registrar IANA ID"},
};

TWhoisHosts::TWhoisHosts(const TWhoisHosts& other) {
    std::lock_guard lock(other.mutex_);
    overrides_ = other.overrides_;
}

TWhoisHosts& TWhoisHosts::operator=(const TWhoisHosts& other) {
    if (this == &other) return *this;
    std::scoped_lock lock(mutex_, other.mutex_);
    overrides_ = other.overrides_;
    return *this;
}

std::string TWhoisHosts::Host(int index) const {
    if (index < 0 || index >= kWhoisServerCount) return {};
    std::lock_guard lock(mutex_);
    const std::string& custom = overrides_[size_t(index)];
    return custom.empty() ? std::string(WhoisServers[size_t(index)].Host) : custom;
}

void TWhoisHosts::SetHost(int index, std::string host) {
    if (index < 0 || index >= kWhoisServerCount) return;
    std::lock_guard lock(mutex_);
    overrides_[size_t(index)] = std::move(host);
}

void TWhoisHosts::Load(const IniFile& ini) {
    for (int i = 0; i < kWhoisServerCount; ++i)
        SetHost(i, ini.readString("WhoisServers", "Host" + std::to_string(i), ""));
}

bool ZoneFitsServer(int zone, int serverIndex) {
    if (serverIndex < 0 || serverIndex >= kWhoisServerCount) return false;
    return WhoisServers[size_t(serverIndex)].Zones.contains(zone);
}

int FirstServerForZone(int zone) {
    for (int i = 0; i < kWhoisServerCount; ++i)
        if (ZoneFitsServer(zone, i)) return i;
    return -1;
}

} // namespace korv

#pragma once
// The built-in whois server table. The index of a record is stored in results and
// in the scanner's per-server tables, so the order is fixed.

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "model/zones.h"

namespace korv {

struct TWhoisServer {
    std::string_view Host; // built-in host; see TWhoisHosts for the effective one
    uint16_t MaxRequests;
    int32_t PeriodMs;
    TZoneSet Zones;
    std::string_view NotFoundText;
    std::string_view RegistrarKey;
    std::string_view PersonKey;
    std::string_view OrgKey;
    std::string_view EmailKey;
    std::string_view CreatedKey;
    std::string_view PaidTillKey;
    std::string_view UpdatedKey;
    std::string_view NServerKey;
    std::string_view RateLimitText;
    int32_t DateFormat;
    std::string_view UnavailableText;
    std::string_view DomainIdKey;
    std::string_view IanaIdKey;
};

constexpr int kWhoisServerCount = 10;
extern const std::array<TWhoisServer, kWhoisServerCount> WhoisServers;

class IniFile;

// The effective host of each server for one scanner: built in, or overridden by the
// settings (tests and the demo point servers at 127.0.0.1). Each scanner has its own,
// so two in one process never see each other's hosts. Any thread.
class TWhoisHosts {
public:
    TWhoisHosts() = default;
    TWhoisHosts(const TWhoisHosts& other);
    TWhoisHosts& operator=(const TWhoisHosts& other);

    // The built-in host or the override, possibly with ":port"; empty outside 0..9.
    std::string Host(int index) const;
    // Replaces the host of one server; an empty host restores the built-in one.
    void SetHost(int index, std::string host);
    // Applies section "WhoisServers", keys "Host0".."Host9" (host or host:port); a
    // missing key restores the built-in host.
    void Load(const IniFile& ini);

private:
    mutable std::mutex mutex_;
    std::array<std::string, kWhoisServerCount> overrides_;
};

// The zone test behind ItemFitsServer.
bool ZoneFitsServer(int zone, int serverIndex);
// First server whose zones hold `zone`, or -1.
int FirstServerForZone(int zone);

} // namespace korv

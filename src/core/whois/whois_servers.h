#pragma once
// The whois server table. Records 0-9 are built in; records 10 and up come from the
// program's data file and a user's file (whois_server_file.h). The index of a record
// is stored in results, documents and the scanner's per-server tables, so indexes
// are never renumbered: new records are only appended.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "model/zones.h"

namespace korv {

// How a record's server is asked: port-43 whois (RFC 3912), or RDAP over HTTPS, whose
// record's host is the service's base URL.
enum class WhoisProtocol : uint8_t { Port43, Rdap };

// How the bytes of a reply are to be read: the built-in ten keep replies as received.
enum class ReplyCharset : uint8_t { AsReceived, Utf8, Latin1, Cp1251 };

// At most MaxRequests within PeriodMs, per (record, outgoing address).
struct TRequestLimit {
    uint32_t MaxRequests = 0;
    int64_t PeriodMs = 0;
};

// A key under which a value is found. The value follows the key on its line; when
// nothing follows, the value is in the indented lines below it (a block). With a
// sub-key, only the block's line starting with the sub-key gives the value.
struct TReplyKey {
    std::string Key;
    std::string SubKey;
};
using TReplyKeys = std::vector<TReplyKey>; // alternatives, the first found wins

// How the replies of a record from data read (records 10 and up). Keys and texts
// match ignoring case; keys carry their colon, so "Registrar:" never matches
// "Registrars are bound...".
struct TReplyRules {
    std::vector<std::string> FreeTexts;     // the name is free
    std::vector<std::string> ReservedTexts; // reserved or not registrable
    std::vector<std::string> RefusedTexts;  // the query was refused or invalid: retry
    std::vector<std::string> BanTexts;      // over the limit or blocked: a ban
    std::vector<std::string> RegisteredMarkers; // without any, a registrar means registered
    TReplyKeys Registrar, Person, Org, Email, Created, PaidTill, Updated, NServer, DomainId,
        IanaId, Status;
    std::vector<int> DateFormats; // ParseWhoisDate codes, tried in order
    bool ListedClientsOnly = false; // the registry answers only clients it lists
};

// One record. The first eighteen fields are those of the built-in table; records
// from data fill Host, the limit and Zones, and read replies by Rules.
struct TWhoisServer {
    std::string Host; // built-in host; see TWhoisHosts for the effective one
    uint16_t MaxRequests = 1;
    int32_t PeriodMs = 0;
    TZoneSet Zones;
    std::string NotFoundText;
    std::string RegistrarKey;
    std::string PersonKey;
    std::string OrgKey;
    std::string EmailKey;
    std::string CreatedKey;
    std::string PaidTillKey;
    std::string UpdatedKey;
    std::string NServerKey;
    std::string RateLimitText;
    int32_t DateFormat = 1;
    std::string UnavailableText;
    std::string DomainIdKey;
    std::string IanaIdKey;

    WhoisProtocol Protocol = WhoisProtocol::Port43;
    std::string QueryPrefix, QuerySuffix; // around the name, as "domain " or "/e"
    bool QueryUtf8 = false;               // send the name in UTF-8 rather than ACE
    ReplyCharset Charset = ReplyCharset::AsReceived;
    TRequestLimit LongLimit; // a second limit over a longer period (per day); none when 0
    TReplyRules Rules;
    std::string Source; // where the record's facts come from, and their date
};

constexpr int kWhoisServerCount = 10; // the built-in records
extern const std::array<TWhoisServer, kWhoisServerCount> WhoisServers;

// "https://..." or "http://...": the base URL of an RDAP service rather than a host.
bool IsRdapBaseUrl(std::string_view text);

// Whether a record's replies are read by its Rules rather than by the built-in rules.
inline bool IsDataRecord(int index) {
    return index >= kWhoisServerCount;
}

// All records: the built-in ten, then those from data. Immutable once made, so
// workers read it without locks.
class TWhoisServerTable {
public:
    TWhoisServerTable(); // the built-in ten only
    explicit TWhoisServerTable(std::vector<TWhoisServer> records);

    int Count() const { return int(records_.size()); }
    // Null outside 0..Count()-1.
    const TWhoisServer* Record(int index) const;
    bool ZoneFitsServer(int zone, int index) const;
    // First record whose zones hold `zone`, or -1.
    int FirstServerForZone(int zone) const;
    const std::vector<TWhoisServer>& Records() const { return records_; }
    // The zones some record serves.
    const TZoneSet& ServedZones() const { return servedZones_; }

private:
    std::vector<TWhoisServer> records_;
    TZoneSet servedZones_;
};

// The table the program runs with: the built-in ten until the front end installs one
// read from data at start.
std::shared_ptr<const TWhoisServerTable> CurrentWhoisServerTable();
void InstallWhoisServerTable(std::shared_ptr<const TWhoisServerTable> table);

class IniFile;

// The effective host of each record for one scanner: the record's, or overridden by
// the settings (tests and the demo point servers at 127.0.0.1). Each scanner has its
// own, so two in one process never see each other's hosts. Any thread.
class TWhoisHosts {
public:
    explicit TWhoisHosts(std::shared_ptr<const TWhoisServerTable> table = CurrentWhoisServerTable());
    TWhoisHosts(const TWhoisHosts& other);
    TWhoisHosts& operator=(const TWhoisHosts& other);

    // The record's host or the override, possibly with ":port"; empty for no record.
    std::string Host(int index) const;
    // Whether the host of the record was overridden.
    bool IsOverridden(int index) const;
    // Replaces the host of one record; an empty host restores the record's own.
    void SetHost(int index, std::string host);
    // Applies section "WhoisServers", keys "Host0".."HostN" (host or host:port) for
    // every record; a missing key restores the record's host.
    void Load(const IniFile& ini);

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const TWhoisServerTable> table_;
    std::vector<std::string> overrides_;
};

// The zone tests on the current table.
bool ZoneFitsServer(int zone, int serverIndex);
int FirstServerForZone(int zone);

} // namespace korv

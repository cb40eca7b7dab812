// korv-cli servers: the whois server table as the program runs with it (the built-in
// records, the program's data file, the user's file and the settings' host overrides).

#include <nlohmann/json.hpp>

#include "arg_parser.h"
#include "command.h"
#include "json_text.h"
#include "output.h"
#include "settings/ini_file.h"
#include "settings/settings_paths.h"
#include "whois/whois_servers.h"

namespace korv::cli {
namespace {

// Tries days, hours, minutes, then seconds, and uses the first unit that divides ms exactly. So
// 7200000 gives "2h", 90000 gives "90s" (it is not whole minutes), 1500 gives "1500ms", and 0
// gives "0d".
std::string periodText(int64_t ms) {
    constexpr std::pair<int64_t, const char*> kUnits[] = {
        {86400000, "d"}, {3600000, "h"}, {60000, "min"}, {1000, "s"}};
    for (const auto& [unitMs, unit] : kUnits)
        if (ms % unitMs == 0) return std::to_string(ms / unitMs) + unit;
    return std::to_string(ms) + "ms";
}

// The long limit is added only when its MaxRequests is positive. For example, 10 per 60000 ms with
// 100 per 3600000 ms gives "10/1min, 100/1h".
std::string limitText(const TWhoisServer& r) {
    std::string text = std::to_string(r.MaxRequests) + "/" + periodText(r.PeriodMs);
    if (r.LongLimit.MaxRequests > 0)
        text += ", " + std::to_string(r.LongLimit.MaxRequests) + "/" + periodText(r.LongLimit.PeriodMs);
    return text;
}

} // namespace

int RunServers(const Args& args) {
    ArgParser parser({"--settings"});
    if (!parser.parse(args)) return BadInput(parser.error());
    if (!parser.positional().empty()) return BadInput("servers takes no names");
    // Uses the same default path as main's settingsPathOf, so the overrides come from the settings
    // file beside which the server table was installed.
    IniFile settings(
        parser.value("--settings").value_or(DefaultSettingsPath(ProgramFolder() + "/korv-cli")));
    if (!settings.error().empty()) return BadInput(settings.error());
    const auto table = CurrentWhoisServerTable();
    // Built on the table and then loaded from the settings, so Host(i) and IsOverridden(i) reflect
    // any host the settings give for index i.
    TWhoisHosts hosts(table);
    hosts.Load(settings);
    for (int i = 0; i < table->Count(); ++i) {
        const TWhoisServer& r = *table->Record(i);
        if (r.Host.empty()) continue; // an index left free
        nlohmann::ordered_json zones = nlohmann::ordered_json::array();
        // Only zones below kKnownZoneCount get a name in the list.
        for (TDomainZone z : ZoneSetToArray(r.Zones))
            if (z < kKnownZoneCount) zones.push_back(std::string(ZoneName(z)));
        // ordered_json keeps the keys in the order written. The host and source go through
        // JsonText so that bytes outside valid UTF-8 show as \xNN instead of making dump() throw.
        nlohmann::ordered_json line = {{"index", i},
                                       {"host", JsonText(hosts.Host(i))},
                                       {"hostOverridden", hosts.IsOverridden(i)},
                                       {"protocol", r.Protocol == WhoisProtocol::Rdap ? "rdap" : "whois"},
                                       {"zones", zones},
                                       {"limit", limitText(r)},
                                       {"source", JsonText(r.Source)}};
        // The key appears only when set, so a line without it means the rule is off.
        if (r.Rules.ListedClientsOnly) line["listedClientsOnly"] = true;
        Out().line(line.dump());
    }
    return kExitOk;
}

static const CommandRegistration registration{"servers", RunServers, "[--settings FILE]"};

} // namespace korv::cli

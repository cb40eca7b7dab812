/*
 * Prints zones as "number TAB name" lines: every known zone, the zones of one named category, or
 * with --served each zone some server record serves, with that record's index as a third column.
 */
#include "arg_parser.h"
#include "command.h"
#include "model/zones.h"
#include "output.h"
#include "whois/whois_servers.h"

namespace korv::cli {

namespace {

// The zones some record of the server table serves, with the first record that does.
int listServedZones() {
    const auto table = CurrentWhoisServerTable();
    // FirstServerForZone gives a negative index for a zone no record serves, and such zones are
    // left out.
    for (int z = 0; z < kKnownZoneCount; ++z)
        if (const int server = table->FirstServerForZone(z); server >= 0)
            Out().line(std::to_string(z) + "\t" + std::string(ZoneName(z)) + "\t" +
                       std::to_string(server));
    return kExitOk;
}

} // namespace

int RunZones(const Args& args) {
    // --served counts only as the sole argument; "--served x" reaches the too-many-arguments
    // error.
    if (args.size() == 1 && args[0] == "--served") return listServedZones();
    if (args.size() > 1) return BadInput("zones takes at most one CATEGORY");
    const TZoneSet* zones = nullptr;
    // A local set, so zones can point at it just as at a category's set.
    TZoneSet all = TZoneSet::allKnown();
    if (args.empty()) {
        zones = &all;
    } else {
        for (const ZoneCategory& c : ZoneCategories())
            if (c.key == args[0]) zones = c.zones;
        if (!zones) {
            std::string known;
            for (const ZoneCategory& c : ZoneCategories())
                known += (known.empty() ? "" : ", ") + std::string(c.key);
            return BadInput("unknown zone category \"" + args[0] + "\" (one of: " + known + ")");
        }
    }
    // Members at or above kKnownZoneCount are skipped.
    for (TDomainZone z : ZoneSetToArray(*zones))
        if (z < kKnownZoneCount)
            Out().line(std::to_string(int(z)) + "\t" + std::string(ZoneName(z)));
    return kExitOk;
}

static const CommandRegistration registration{"zones", RunZones, "[CATEGORY | --served]"};

} // namespace korv::cli

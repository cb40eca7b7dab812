#include "arg_parser.h"
#include "command.h"
#include "model/zones.h"
#include "output.h"

namespace korv::cli {

int RunZones(const Args& args) {
    if (args.size() > 1) return BadInput("zones takes at most one CATEGORY");
    const TZoneSet* zones = nullptr;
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
    for (TDomainZone z : ZoneSetToArray(*zones))
        if (z < kKnownZoneCount)
            Out().line(std::to_string(int(z)) + "\t" + std::string(ZoneName(z)));
    return kExitOk;
}

static const CommandRegistration registration{"zones", RunZones, "[CATEGORY]"};

} // namespace korv::cli

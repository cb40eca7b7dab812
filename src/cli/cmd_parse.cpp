#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "command.h"
#include "json_text.h"
#include "model/domain_name.h"
#include "model/idn.h"

namespace korv::cli {
namespace {

nlohmann::json parseResult(const std::string& input) {
    TDomainName parsed;
    const bool ok = ParseDomainName(input, parsed);
    nlohmann::json out = {{"input", JsonText(input)},
                          {"ok", ok},
                          {"name", JsonText(parsed.Name)},
                          {"zone", int(parsed.Zone)},
                          {"zoneName", std::string(ZoneName(parsed.Zone))},
                          {"flags", parsed.Flags}};
    if (ok)
        out["ace"] =
            JsonText(Utf8ToAce(parsed.Name) + "." + Utf8ToAce(std::string(ZoneName(parsed.Zone))));
    return out;
}

} // namespace

int RunParse(const Args& args) {
    if (!args.empty()) {
        for (const std::string& text : args)
            std::cout << parseResult(text).dump() << '\n';
        return kExitOk;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::cout << parseResult(line).dump() << '\n';
    }
    return kExitOk;
}

static const CommandRegistration registration{"parse", RunParse, "[TEXT...]"};

} // namespace korv::cli

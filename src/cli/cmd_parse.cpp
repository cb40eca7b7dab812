#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "arg_parser.h"
#include "command.h"
#include "json_text.h"
#include "model/domain_name.h"
#include "model/idn.h"
#include "model/list_import.h"
#include "name_lists.h"
#include "output.h"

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
            Out().line(parseResult(text).dump());
        return kExitOk;
    }
    // Lines are read with a bound, so that endless input (/dev/zero) never fills memory.
    size_t longLines = 0;
    std::string error;
    const bool read = ForEachBoundedLine(
        stdin, "standard input", kMaxNameLineBytes + 1,
        [&longLines](std::string_view line, bool) {
            if (line.size() > kMaxNameLineBytes)
                ++longLines;
            else
                Out().line(parseResult(std::string(line)).dump());
        },
        error);
    if (longLines > 0) std::fprintf(stderr, "korv-cli: %s\n", LongLinesText(longLines).c_str());
    return read ? kExitOk : BadInput(error);
}

static const CommandRegistration registration{"parse", RunParse, "[TEXT...]"};

} // namespace korv::cli

#include <charconv>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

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

// Per known zone, made once: its ACE form, and its name as a JSON string.
struct ZoneTexts {
    std::string ace, nameJson;
};
const ZoneTexts& zoneTexts(TDomainZone zone) {
    static const std::vector<ZoneTexts> texts = [] {
        std::vector<ZoneTexts> all(size_t(dzUnknown) + 1);
        for (int z = 0; z <= dzUnknown; ++z) {
            if (z < kKnownZoneCount) all[size_t(z)].ace = Utf8ToAce(ZoneName(TDomainZone(z)));
            AppendJsonText(all[size_t(z)].nameJson, ZoneName(TDomainZone(z)));
        }
        return all;
    }();
    return texts.at(size_t(zone));
}

template <typename Number> void appendNumber(std::string& out, Number value) {
    char digits[16];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    out.append(digits, result.ptr);
}

// One line of output, keys in the order nlohmann::json sorts them. Written by hand, straight
// into the output buffer: a JSON object built and freed per line would cost most of the
// command's time.
void appendParseResult(std::string_view input, std::string& out) {
    static TDomainName parsed;
    std::string_view nameAce;
    const bool ok = ParseDomainName(input, parsed, nameAce);
    const ZoneTexts& zone = zoneTexts(parsed.Zone);
    out += '{';
    if (ok) {
        static std::string ace;
        ace.clear();
        if (nameAce.empty())
            AppendUtf8ToAce(parsed.Name, ace);
        else
            ace += nameAce;
        ace += '.';
        ace += zone.ace;
        out += "\"ace\":";
        AppendJsonText(out, ace);
        out += ',';
    }
    out += "\"flags\":";
    appendNumber(out, parsed.Flags);
    out += ",\"input\":";
    AppendJsonText(out, input);
    out += ",\"name\":";
    AppendJsonText(out, parsed.Name);
    out += ok ? ",\"ok\":true,\"zone\":" : ",\"ok\":false,\"zone\":";
    appendNumber(out, int(parsed.Zone));
    out += ",\"zoneName\":";
    out += zone.nameJson;
    out += "}\n";
}

void printParseResult(std::string_view input) {
    appendParseResult(input, Out().buffer());
    Out().appended();
}

} // namespace

int RunParse(const Args& args) {
    if (!args.empty()) {
        for (const std::string& text : args)
            printParseResult(text);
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
                printParseResult(line);
        },
        error);
    if (longLines > 0) std::fprintf(stderr, "korv-cli: %s\n", LongLinesText(longLines).c_str());
    return read ? kExitOk : BadInput(error);
}

static const CommandRegistration registration{"parse", RunParse, "[TEXT...]"};

} // namespace korv::cli

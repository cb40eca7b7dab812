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

// The ACE form of every known zone, made once.
const std::string& zoneAce(TDomainZone zone) {
    static const std::vector<std::string> forms = [] {
        std::vector<std::string> all;
        for (int z = 0; z < kKnownZoneCount; ++z)
            all.push_back(Utf8ToAce(ZoneName(TDomainZone(z))));
        return all;
    }();
    return forms.at(size_t(zone));
}

template <typename Number> void appendNumber(std::string& out, Number value) {
    char digits[16];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    out.append(digits, result.ptr);
}

// One line of output, keys in the order nlohmann::json sorts them. Written by hand: a
// JSON object built and freed per line would cost most of the command's time.
void appendParseResult(std::string_view input, std::string& out) {
    static TDomainName parsed;
    const bool ok = ParseDomainName(input, parsed);
    const std::string_view zoneName = ZoneName(parsed.Zone);
    out += '{';
    if (ok) {
        static std::string ace;
        ace.clear();
        AppendUtf8ToAce(parsed.Name, ace);
        ace += '.';
        ace += zoneAce(parsed.Zone);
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
    AppendJsonText(out, zoneName);
    out += "}\n";
}

void printParseResult(std::string_view input) {
    static std::string line;
    line.clear();
    appendParseResult(input, line);
    Out().write(line);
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

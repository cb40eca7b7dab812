#include <charconv>
#include <cstdio>
#include <cstring>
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

// Writes text at p; the end.
char* writeText(char* p, std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

template <typename Number> char* writeNumber(char* p, Number value) {
    return std::to_chars(p, p + 16, value).ptr;
}

// Bytes of one line of output besides its three escaped texts and the zone's name.
constexpr size_t kParseLineFrame = 128;

// One line of output, keys in the order nlohmann::json sorts them. Written by hand, straight
// into the output buffer: a JSON object built and freed per line would cost most of the
// command's time.
void printParseResult(std::string_view input) {
    static TDomainName parsed;
    static std::string ace;
    std::string_view nameAce;
    const bool ok = ParseDomainName(input, parsed, nameAce);
    const ZoneTexts& zone = zoneTexts(parsed.Zone);
    ace.clear();
    if (ok) {
        if (nameAce.empty())
            AppendUtf8ToAce(parsed.Name, ace);
        else
            ace += nameAce;
        ace += '.';
        ace += zone.ace;
    }
    char* const start =
        Out().room(JsonTextBound(ace.size()) + JsonTextBound(input.size()) +
                   JsonTextBound(parsed.Name.size()) + zone.nameJson.size() + kParseLineFrame);
    char* p = writeText(start, "{");
    if (ok) {
        p = writeText(p, "\"ace\":");
        p = WriteJsonText(p, ace);
        p = writeText(p, ",");
    }
    p = writeNumber(writeText(p, "\"flags\":"), parsed.Flags);
    p = WriteJsonText(writeText(p, ",\"input\":"), input);
    p = WriteJsonText(writeText(p, ",\"name\":"), parsed.Name);
    p = writeText(p, ok ? ",\"ok\":true,\"zone\":" : ",\"ok\":false,\"zone\":");
    p = writeNumber(p, int(parsed.Zone));
    p = writeText(writeText(p, ",\"zoneName\":"), zone.nameJson);
    Out().commit(writeText(p, "}\n"));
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

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "arg_parser.h"
#include "base/text_utils.h"
#include "command.h"
#include "json_text.h"
#include "model/domain_name.h"
#include "model/idn.h"
#include "model/list_import.h"
#include "name_lists.h"
#include "output.h"

namespace korv::cli {
namespace {

// Per known zone, made once: its ACE form (letters, digits and hyphens: nothing to escape),
// and its name as a JSON string.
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

// Bytes of one line of output besides its escaped texts and the zone's texts.
constexpr size_t kParseLineFrame = 128;

// The ACE form of a parsed name: as the input held it, the name itself when it is ASCII,
// else encoded (into `storage`).
std::string_view nameAceForm(const TDomainName& parsed, std::string_view fromInput,
                             std::string& storage) {
    if (!fromInput.empty()) return fromInput;
    if (IsAscii(parsed.Name)) return parsed.Name;
    storage.clear();
    AppendUtf8ToAce(parsed.Name, storage);
    return storage;
}

// One line of output, keys in the order nlohmann::json sorts them. Written by hand, straight
// into the output buffer: a JSON object built and freed per line would cost most of the
// command's time.
void printParseResult(std::string_view input) {
    static TDomainName parsed;
    static std::string encoded;
    std::string_view nameAce;
    const bool ok = ParseDomainName(input, parsed, nameAce);
    const ZoneTexts& zone = zoneTexts(parsed.Zone);
    if (ok) nameAce = nameAceForm(parsed, nameAce, encoded);
    Output& out = Out();
    char* const start =
        out.room(JsonTextBound(nameAce.size()) + zone.ace.size() + JsonTextBound(input.size()) +
                 JsonTextBound(parsed.Name.size()) + zone.nameJson.size() + kParseLineFrame);
    char* p = writeText(start, "{");
    // The name's escaped text, when its ACE form is the name itself and went out already.
    std::string_view nameChars;
    if (ok) {
        char* const nameAceStart = writeText(p, "\"ace\":\"");
        p = WriteJsonChars(nameAceStart, nameAce);
        if (nameAce.data() == parsed.Name.data())
            nameChars = {nameAceStart, size_t(p - nameAceStart)};
        p = writeText(writeText(writeText(p, "."), zone.ace), "\",");
    }
    p = writeNumber(writeText(p, "\"flags\":"), parsed.Flags);
    p = WriteJsonText(writeText(p, ",\"input\":"), input);
    p = writeText(p, ",\"name\":");
    if (nameChars.empty()) {
        p = WriteJsonText(p, parsed.Name);
    } else {
        p = writeText(writeText(writeText(p, "\""), nameChars), "\"");
    }
    p = writeText(p, ok ? ",\"ok\":true,\"zone\":" : ",\"ok\":false,\"zone\":");
    p = writeNumber(p, int(parsed.Zone));
    p = writeText(writeText(p, ",\"zoneName\":"), zone.nameJson);
    out.commit(writeText(p, "}\n"));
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

#include <charconv>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "arg_parser.h"
#include "base/text_utils.h"
#include "command.h"
#include "json_text.h"
#include "model/domain_name.h"
#include "model/idn.h"
#include "model/list_import.h"
#include "output.h"

namespace korv::cli {
namespace {

// A text of a line that depends on the zone alone, made once per zone and kept in a block of
// fixed size, so that it goes out as one copy of that size whatever its length (the output
// has room for the whole block; what lies past the text is written over next).
class ZoneText {
public:
    static constexpr size_t kBlock = 96;
    ZoneText() = default;
    explicit ZoneText(std::string_view text) : length_(text.size()) {
        if (text.size() > kBlock) throw std::length_error("zone text longer than its block");
        std::memcpy(bytes_, text.data(), text.size());
    }
    char* writeAt(char* p) const {
        std::memcpy(p, bytes_, kBlock);
        return p + length_;
    }

private:
    char bytes_[kBlock] = {};
    size_t length_ = 0;
};

// Per zone: what follows a name's ACE form (a dot, the zone's ACE form, which has nothing to
// escape, and the end of the value), and the end of the line, for a known and an unknown zone.
struct ZoneTexts {
    ZoneText aceEnd;
    ZoneText lineEnd[2]; // by whether the text parsed
};
const ZoneTexts& zoneTexts(TDomainZone zone) {
    static const std::vector<ZoneTexts> texts = [] {
        std::vector<ZoneTexts> all(size_t(dzUnknown) + 1);
        for (int z = 0; z <= dzUnknown; ++z) {
            ZoneTexts& texts = all[size_t(z)];
            if (z < kKnownZoneCount)
                texts.aceEnd = ZoneText("." + Utf8ToAce(ZoneName(TDomainZone(z))) + "\",");
            std::string nameJson;
            AppendJsonText(nameJson, ZoneName(TDomainZone(z)));
            const std::string zoneEnd =
                ",\"zone\":" + std::to_string(z) + ",\"zoneName\":" + nameJson + "}\n";
            texts.lineEnd[false] = ZoneText(",\"ok\":false" + zoneEnd);
            texts.lineEnd[true] = ZoneText(",\"ok\":true" + zoneEnd);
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

char* writeNumber(char* p, uint32_t value) {
    return std::to_chars(p, p + 16, value).ptr;
}

// Bytes of one line of output besides its escaped texts and the zone's texts.
constexpr size_t kParseLineFrame = 64;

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
        out.room(JsonTextBound(nameAce.size()) + JsonTextBound(input.size()) +
                 JsonTextBound(parsed.Name.size()) + 2 * ZoneText::kBlock + kParseLineFrame);
    char* p = writeText(start, "{");
    // The name's escaped text, when its ACE form is the name itself and went out already.
    std::string_view nameChars;
    if (ok) {
        char* const nameAceStart = writeText(p, "\"ace\":\"");
        p = WriteJsonChars(nameAceStart, nameAce);
        if (nameAce.data() == parsed.Name.data())
            nameChars = {nameAceStart, size_t(p - nameAceStart)};
        p = zone.aceEnd.writeAt(p);
    }
    p = writeNumber(writeText(p, "\"flags\":"), parsed.Flags);
    p = WriteJsonText(writeText(p, ",\"input\":"), input);
    p = writeText(p, ",\"name\":");
    if (nameChars.empty()) {
        p = WriteJsonText(p, parsed.Name);
    } else {
        p = writeText(writeText(writeText(p, "\""), nameChars), "\"");
    }
    out.commit(zone.lineEnd[ok].writeAt(p));
}

// A text too long for a name field still gets its line, so that output lines pair with input
// lines.
void printTooLong() {
    static const std::string line = "{\"error\":\"longer than " +
                                    std::to_string(kMaxNameLineBytes) +
                                    " bytes, the most a name holds\",\"ok\":false}\n";
    Output& out = Out();
    out.commit(writeText(out.room(line.size()), line));
}

void printParseLine(std::string_view text) {
    if (text.size() > kMaxNameLineBytes)
        printTooLong();
    else
        printParseResult(text);
}

} // namespace

int RunParse(const Args& args) {
    if (!args.empty()) {
        for (const std::string& text : args)
            printParseLine(text);
        return kExitOk;
    }
    // Lines are read with a bound, so that endless input (/dev/zero) never fills memory.
    std::string error;
    const bool read = ForEachBoundedLine(
        stdin, "standard input", kMaxNameLineBytes + 1,
        [](std::string_view line, bool) { printParseLine(line); }, error);
    return read ? kExitOk : BadInput(error);
}

static const CommandRegistration registration{"parse", RunParse, "[TEXT...]"};

} // namespace korv::cli

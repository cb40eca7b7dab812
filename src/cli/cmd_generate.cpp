// korv-cli generate: the keyword and zone name generator on the command line.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "arg_parser.h"
#include "command.h"
#include "namegen/name_generator.h"
#include "output.h"

namespace korv::cli {
namespace {

// Appends the whole file to `text` in 64 KiB chunks. The file is opened in binary mode so its
// bytes arrive unchanged.
bool readFile(const std::string& path, std::string& text, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    char buffer[1 << 16];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    // errno is saved before fclose, which may change it, so that the reported reason belongs to
    // the read.
    const bool failed = std::ferror(file);
    const int readErrno = errno;
    std::fclose(file);
    if (failed) error = path + ": " + std::strerror(readErrno);
    return !failed;
}

// An absent option is an empty list.
bool readKeywords(const ArgParser& parser, const std::string& option,
                  std::vector<std::string>& words, std::string& error) {
    // When the option is absent, `words` is left untouched and this counts as success.
    const auto path = parser.value(option);
    if (!path) return true;
    std::string text;
    if (!readFile(*path, text, error)) return false;
    // Replaces `words` with the keyword lines KeywordLines takes from the file's text.
    words = KeywordLines(text);
    return true;
}

// Joins items as quoted text. {"a", "bb"} gives "a", "bb" with each item in double quotes, and an
// empty vector gives an empty string.
std::string quotedList(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "\"" : ", \"") + item + "\"";
    return text;
}

// --zones is required. If every name is unknown, the command fails and lists them; if some are
// known, the unknown ones are warned about on stderr and dropped.
bool readZones(const ArgParser& parser, TZoneSet& zones, std::string& error) {
    const auto text = parser.value("--zones");
    if (!text) {
        error = "generate needs --zones, for example --zones \"com, net\"";
        return false;
    }
    std::vector<std::string> unknown;
    zones = ZoneSetFromText(*text, &unknown);
    if (zones.empty()) {
        // Distinguishes a text naming nothing at all from one whose every name is unknown.
        error = unknown.empty() ? "--zones names no zone" : "unknown zones " + quotedList(unknown);
        return false;
    }
    if (!unknown.empty())
        std::fprintf(stderr, "korv-cli: ignoring unknown zones %s\n", quotedList(unknown).c_str());
    return true;
}

// Prints each generated name as name, dot, zone name and a line end. It stops at the first output
// failure.
void writeNames(const TDomainArray& names) {
    for (const TDomainName& name : names) {
        if (Out().failed()) return;
        Out().write(name.Name);
        Out().write(".");
        Out().line(ZoneName(name.Zone));
    }
}

} // namespace

// The first list holds options that take a value; --hyphen and --count are only tested with has().
int RunGenerate(const Args& args) {
    ArgParser parser({"--zones", "--begin", "--middle", "--end", "--max-len"},
                     {"--hyphen", "--count"});
    if (!parser.parse(args)) return BadInput(parser.error());
    if (!parser.positional().empty())
        return BadInput("generate takes no positional arguments (\"" + parser.positional()[0] +
                        "\")");

    NameGenParams params;
    std::string error;
    if (!readZones(parser, params.Zones, error)) return BadInput(error);
    // Starts at the maximum length, the value kept when --max-len is not given; a given value must
    // lie in the min..max range.
    long long maxLength = kMaxGeneratedNameLength;
    if (!parser.intValue("--max-len", kMinGeneratedNameLength, kMaxGeneratedNameLength, maxLength))
        return BadInput(parser.error());
    params.MaxLength = int(maxLength);
    params.UseHyphen = parser.has("--hyphen");
    // Short-circuits, so the first keyword file that fails to read supplies the error message.
    if (!readKeywords(parser, "--begin", params.Prefixes, error) ||
        !readKeywords(parser, "--middle", params.Middles, error) ||
        !readKeywords(parser, "--end", params.Suffixes, error))
        return BadInput(error);

    // Counted before generating, so the same number serves --count and the over-limit message.
    const uint64_t count = NamesCount(params);
    if (parser.has("--count")) {
        Out().line(std::to_string(count));
        return kExitOk;
    }
    TDomainArray names;
    // When GenerateNames refuses the lists and zones, the message reports the count it computed
    // against kMaxGeneratedNames.
    if (!GenerateNames(params, names))
        return BadInput("these lists and zones make up to " + std::to_string(count) +
                        " names, more than the limit of " + std::to_string(kMaxGeneratedNames));
    writeNames(names);
    return kExitOk;
}

static const CommandRegistration registration{
    "generate", RunGenerate,
    "--zones \"com, net\" [--begin FILE] [--middle FILE] [--end FILE] [--hyphen] [--max-len N] "
    "[--count]"};

} // namespace korv::cli

/*
 * Prints the words a mask pattern expands to, or only how many there are. It starts from the
 * built-in key table, which a key file can replace: one named with --keys, or else MaskKeys.csv
 * beside the default settings. MaskWords is built from the key table and the single pattern
 * argument. With --count it prints combinationCount and notes a saturated count on stderr;
 * otherwise it streams words up to --limit.
 */
#include <cstdio>
#include <limits>
#include <string>

#include "arg_parser.h"
#include "command.h"
#include "namegen/mask_generator.h"
#include "namegen/mask_keys.h"
#include "output.h"
#include "settings/settings_paths.h"

namespace korv::cli {
namespace {

// The table the desktop program would use: its "MaskKeys.csv" once it exists, else the
// built-in keys. A file named with --keys must exist.
bool LoadKeys(const ArgParser& parser, MaskKeyTable& keys, std::string& error) {
    // Defaults go in first, so a missing default file leaves the built-in keys in place.
    keys = MaskKeyTable::Defaults();
    const auto named = parser.value("--keys");
    const std::string path =
        named.value_or(MaskKeysPathBeside(DefaultSettingsPath(ProgramFolder() + "/korv-cli")));
    switch (LoadMaskKeys(path, keys, error)) {
    case MaskKeysLoad::loaded:
        return true;
    case MaskKeysLoad::missing:
        // A missing file is an error only when --keys named it.
        if (named) error = path + ": no such file";
        return !named;
    case MaskKeysLoad::failed:
        return false;
    }
    // Reached only for a value outside the three enumerators.
    return false;
}

// Streams the words, so memory stays small whatever the limit.
void PrintWords(MaskWords& words, unsigned long long limit) {
    // The limit and output checks come before next(), so no word past the limit is produced. A
    // limit of 0 prints nothing.
    for (unsigned long long printed = 0; printed < limit && !Out().failed() && words.next();
         ++printed)
        Out().line(words.word());
}

} // namespace

int RunMask(const Args& args) {
    ArgParser parser({"--limit", "--keys"}, {"--count"});
    if (!parser.parse(args)) return BadInput(parser.error());
    if (parser.positional().size() != 1)
        return BadInput("mask takes one PATTERN (quote it for the shell; \"--\" before one "
                        "that starts with \"--\")");
    // Starts at kMaskWordLimit, and any given --limit must not be negative.
    long long limit = static_cast<long long>(kMaskWordLimit);
    if (!parser.intValue("--limit", 0, std::numeric_limits<long long>::max(), limit))
        return BadInput(parser.error());

    MaskKeyTable keys;
    std::string error;
    if (!LoadKeys(parser, keys, error)) return BadInput(error);

    MaskWords words(keys, parser.positional()[0]);
    if (parser.has("--count")) {
        Out().line(std::to_string(words.combinationCount()));
        // A count equal to kMaskCountSaturated means the real count reached the 64-bit cap.
        if (words.combinationCount() == kMaskCountSaturated)
            std::fprintf(stderr, "korv-cli: the count is at least this large (64-bit limit)\n");
        return kExitOk;
    }
    PrintWords(words, static_cast<unsigned long long>(limit));
    return kExitOk;
}

static const CommandRegistration registration{"mask", RunMask,
                                              "PATTERN [--count] [--limit N] [--keys FILE]"};

} // namespace korv::cli

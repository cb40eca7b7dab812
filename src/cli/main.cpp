#include <cstdio>
#include <cstring>
#include <iostream>
#include <string_view>

#include "command.h"

namespace {

struct Command {
    std::string_view name;
    int (*run)(const korv::cli::Args&);
    std::string_view usage;
};

// One line per command; the usage text is what `korv-cli --help` shows.
const Command kCommands[] = {
    {"parse", korv::cli::RunParse, "parse [TEXT...]            parse names (stdin when no TEXT)"},
    {"zones", korv::cli::RunZones, "zones [CATEGORY]           list zones: ordinal<TAB>name"},
    {"whois", korv::cli::RunWhois,
     "whois NAME [--server N] [--timeout MS] [--socks [USER[:PASS]@]HOST[:PORT]] "
     "[--settings FILE]"},
    {"check", korv::cli::RunCheck,
     "check [FILE...] [--settings FILE] [--max-threads N] [--timeout MS] "
     "[--format jsonl|tsv]"},
    {"analyze", korv::cli::RunAnalyze,
     "analyze --zone ZONE --server N [--referral HOST] [--today YYYY-MM-DD] [FILE]"},
};

void printUsage(std::FILE* to) {
    std::fprintf(to, "usage: korv-cli COMMAND [ARGS...]\n\ncommands:\n");
    for (const Command& c : kCommands)
        std::fprintf(to, "  %.*s\n", int(c.usage.size()), c.usage.data());
}

} // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    if (argc < 2) {
        printUsage(stderr);
        return korv::cli::kExitBadInput;
    }
    std::string_view name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printUsage(stdout);
        return korv::cli::kExitOk;
    }
    for (const Command& c : kCommands)
        if (c.name == name) return c.run(korv::cli::Args(argv + 2, argv + argc));
    std::fprintf(stderr, "korv-cli: unknown command \"%s\" (try --help)\n", argv[1]);
    return korv::cli::kExitBadInput;
}

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string_view>

#include "arg_parser.h"
#include "command.h"
#include "output.h"
#include "settings/settings_paths.h"
#include "whois/whois_server_file.h"

namespace korv::cli {
namespace {

std::vector<Command>& registry() {
    static std::vector<Command> commands;
    return commands;
}

} // namespace

CommandRegistration::CommandRegistration(std::string_view name, int (*run)(const Args&),
                                         std::string_view usage) {
    auto& commands = registry();
    commands.push_back({name, run, usage});
    std::sort(commands.begin(), commands.end(),
              [](const Command& a, const Command& b) { return a.name < b.name; });
}

const std::vector<Command>& Commands() {
    return registry();
}

} // namespace korv::cli

namespace {

void printUsage(std::FILE* to) {
    std::fprintf(to, "usage: korv-cli COMMAND [ARGS...]\n\ncommands:\n");
    for (const korv::cli::Command& c : korv::cli::Commands())
        std::fprintf(to, "  %.*s %.*s\n", int(c.name.size()), c.name.data(), int(c.usage.size()),
                     c.usage.data());
}

// The settings file a command will use: its --settings, or the default one. The user's
// server file lives beside it.
std::string settingsPathOf(const korv::cli::Args& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--settings" && i + 1 < args.size()) return args[i + 1];
        if (args[i].starts_with("--settings=")) return args[i].substr(11);
    }
    return korv::DefaultSettingsPath(korv::ProgramFolder() + "/korv-cli");
}

// The server table is read once, before any command runs; a bad record is reported and
// the rest of the table is used.
void installServerTable(const korv::cli::Args& args) {
    for (const korv::WhoisServerFileError& e :
         korv::InstallWhoisServerTableFromFiles(settingsPathOf(args)))
        std::fprintf(stderr, "korv-cli: whois servers: %s\n", e.Text().c_str());
}

int runCommand(const korv::cli::Command& command, const korv::cli::Args& args) {
    using namespace korv::cli;
    try {
        return FinishOutput(command.run(args));
    } catch (const std::bad_alloc&) {
        Out().flush();
        return BadInput("out of memory");
    } catch (const std::length_error&) {
        Out().flush();
        return BadInput("out of memory");
    }
}

} // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    // A reader that goes away (korv-cli ... | head) must not kill the process before it
    // saves; writes fail with EPIPE instead and output stops.
    std::signal(SIGPIPE, SIG_IGN);
    if (argc < 2) {
        printUsage(stderr);
        return korv::cli::kExitBadInput;
    }
    std::string_view name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printUsage(stdout);
        return korv::cli::kExitOk;
    }
    for (const korv::cli::Command& c : korv::cli::Commands())
        if (c.name == name) {
            const korv::cli::Args args(argv + 2, argv + argc);
            installServerTable(args);
            return runCommand(c, args);
        }
    std::fprintf(stderr, "korv-cli: unknown command \"%s\" (try --help)\n", argv[1]);
    return korv::cli::kExitBadInput;
}

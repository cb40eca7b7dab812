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
        if (c.name == name) return runCommand(c, korv::cli::Args(argv + 2, argv + argc));
    std::fprintf(stderr, "korv-cli: unknown command \"%s\" (try --help)\n", argv[1]);
    return korv::cli::kExitBadInput;
}

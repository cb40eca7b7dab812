#pragma once
// A korv-cli subcommand: gets the arguments after its name, returns the exit code.
// Exit codes: 0 success, 2 bad input (one-line message on stderr), others per command.
// Each command file registers itself:
//     static const korv::cli::CommandRegistration registration{"name", Run, "usage"};

#include <string>
#include <string_view>
#include <vector>

namespace korv::cli {

using Args = std::vector<std::string>;

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitBadInput = 2;

struct Command {
    std::string_view name;
    int (*run)(const Args&);
    std::string_view usage; // the arguments, as `korv-cli --help` shows them
};

// Every registered command, sorted by name.
const std::vector<Command>& Commands();

struct CommandRegistration {
    CommandRegistration(std::string_view name, int (*run)(const Args&), std::string_view usage);
};

} // namespace korv::cli

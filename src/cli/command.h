#pragma once
// A korv-cli subcommand: gets the arguments after its name, returns the exit code.
// Exit codes: 0 success, 2 bad input (one-line message on stderr), others per command.

#include <string>
#include <vector>

namespace korv::cli {

using Args = std::vector<std::string>;

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitBadInput = 2;

int RunParse(const Args& args);
int RunZones(const Args& args);
int RunWhois(const Args& args);
int RunAnalyze(const Args& args);
int RunCheck(const Args& args);

} // namespace korv::cli

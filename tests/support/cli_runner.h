#pragma once
// Runs the built korv-cli as a user would and collects what it wrote.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace korv::test {

struct CliRun {
    int exitCode = -1; // -1 when it did not end normally
    std::string out;   // stdout
    std::string err;   // stderr
};

// korv-cli with exactly these arguments (no shell), `input` on stdin.
// It runs in `workingDir` when one is given.
CliRun RunKorvCli(const std::vector<std::string>& arguments, std::string_view input = {},
                  const std::string& workingDir = {});
// korv-cli followed by `shellWords` as a shell reads them (quotes, redirections).
CliRun RunKorvCliShell(const std::string& shellWords, std::string_view input = {},
                       const std::string& workingDir = {});
// `text` as one shell word.
std::string ShellQuoted(const std::string& text);
// One JSON value per non-empty line of `text`.
std::vector<nlohmann::json> JsonLines(const std::string& text);

} // namespace korv::test

#pragma once
// Minimal option parsing for korv-cli commands: "--name VALUE", "--flag" and
// positional arguments. Errors are one-line messages for stderr.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "command.h"

namespace korv::cli {

class ArgParser {
public:
    // valueOptions take a value ("--server 3"); flagOptions do not ("--count").
    ArgParser(std::set<std::string> valueOptions, std::set<std::string> flagOptions = {});

    // False with error() set on an unknown option or a missing value.
    bool parse(const Args& args);
    const std::string& error() const { return error_; }

    bool has(const std::string& option) const;
    std::optional<std::string> value(const std::string& option) const;
    // False with error() set when present but not an integer in [min, max].
    bool intValue(const std::string& option, long long min, long long max, long long& out);
    const std::vector<std::string>& positional() const { return positional_; }

private:
    std::set<std::string> valueOptions_, flagOptions_;
    std::map<std::string, std::string> values_;
    std::set<std::string> flags_;
    std::vector<std::string> positional_;
    std::string error_;
};

// Prints "korv-cli: <message>" to stderr and returns kExitBadInput.
int BadInput(const std::string& message);

} // namespace korv::cli

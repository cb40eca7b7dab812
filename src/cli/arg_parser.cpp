/*
 * Parses a command's arguments in one pass. An argument that does not start with "--" is
 * positional, a lone "--" makes every later argument positional, value options take "--name=value"
 * or "--name value", and flag options take a bare "--name". Results go into values_, flags_ and
 * positional_, and has, value and intValue read them after parse. Parsing stops at the first
 * problem and leaves its message in error_.
 */
#include "arg_parser.h"

#include <charconv>
#include <cstdio>

namespace korv::cli {

ArgParser::ArgParser(std::set<std::string> valueOptions, std::set<std::string> flagOptions)
    : valueOptions_(std::move(valueOptions)), flagOptions_(std::move(flagOptions)) {}

bool ArgParser::parse(const Args& args) {
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty argument and a lone "-" (which analyze reads as stdin) are shorter than two
        // characters, so they stay positional, as does every argument after "--", even one like
        // "--server".
        if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            positional_.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = arg, inlineValue;
        bool hasInline = false;
        // The split is at the first '=', so "--referral=a=b" gives the value "a=b".
        if (auto eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
            hasInline = true;
        }
        // A flag written with "=value" is not taken as a flag: "--count=1" falls through and,
        // unless --count is also a value option, fails as "unknown option --count".
        if (flagOptions_.count(name) && !hasInline) {
            flags_.insert(name);
        } else if (valueOptions_.count(name)) {
            if (hasInline) {
                // A repeated option keeps its last value.
                values_[name] = inlineValue;
            } else if (i + 1 < args.size()) {
                // The next argument is consumed even when it starts with "--": "--server --count"
                // sets --server to "--count".
                values_[name] = args[++i];
            } else {
                error_ = "option " + name + " needs a value";
                return false;
            }
        } else {
            error_ = "unknown option " + name;
            return false;
        }
    }
    return true;
}

bool ArgParser::has(const std::string& option) const {
    return flags_.count(option) || values_.count(option);
}

std::optional<std::string> ArgParser::value(const std::string& option) const {
    auto it = values_.find(option);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

// An absent option returns true and leaves out untouched, so the caller's starting value is the
// default. from_chars must consume the whole text: "", "12x", " 12" and "+12" fail, and so does a
// number beyond long long's range. For example, with the range [1, 10000], "0" fails.
bool ArgParser::intValue(const std::string& option, long long min, long long max, long long& out) {
    auto text = value(option);
    if (!text) return true;
    long long parsed = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), parsed);
    if (ec != std::errc() || end != text->data() + text->size() || parsed < min || parsed > max) {
        error_ = option + " needs a whole number from " + std::to_string(min) + " to " +
                 std::to_string(max) + ", not \"" + *text + "\"";
        return false;
    }
    out = parsed;
    return true;
}

// Callers return this value directly as the command's exit code.
int BadInput(const std::string& message) {
    std::fprintf(stderr, "korv-cli: %s\n", message.c_str());
    return kExitBadInput;
}

} // namespace korv::cli

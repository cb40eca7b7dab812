/*
 * Loads per-name behaviour overrides from a JSON object and picks the one that applies to a
 * queried name. parse validates every rule through ParseRule, so one bad field rejects the whole
 * file, and load prefixes each error with the file path. behaviourFor copies the command-line
 * Behaviour and lets the matching rule overwrite only the fields that rule sets.
 */
#include "rules.h"

#include <climits>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "query_name.h"

namespace korv::fakewhois {

namespace {

using nlohmann::json;

// Only JSON integers pass: 1.5, "10" and -1 all throw.
long long NonNegativeInteger(const json& value, const std::string& where, long long max) {
    if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > max)
        throw std::runtime_error(where + ": expected an integer from 0 to " + std::to_string(max));
    return value.get<long long>();
}

Rule ParseRule(const std::string& name, const json& object) {
    if (!object.is_object()) throw std::runtime_error("rule \"" + name + "\": expected an object");
    Rule rule;
    for (const auto& [key, value] : object.items()) {
        const std::string where = "rule \"" + name + "\", \"" + key + "\"";
        if (key == "action") {
            // A non-string action becomes nullopt and fails the same check as an unknown action
            // name.
            rule.action = value.is_string() ? ParseAction(value.get<std::string>()) : std::nullopt;
            if (!rule.action)
                throw std::runtime_error(where + ": expected \"reply\", \"hang\", \"close\" "
                                                 "or \"reset\"");
        } else if (key == "delay_ms") {
            rule.delayMs = static_cast<int>(NonNegativeInteger(value, where, INT_MAX));
        } else if (key == "chunk_bytes") {
            rule.chunkBytes = static_cast<std::size_t>(NonNegativeInteger(value, where, INT_MAX));
        } else if (key == "chunk_pause_ms") {
            rule.chunkPauseMs = static_cast<int>(NonNegativeInteger(value, where, INT_MAX));
        } else if (key == "reply") {
            if (!value.is_string()) throw std::runtime_error(where + ": expected a string");
            rule.reply = value.get<std::string>();
        } else {
            // Unknown keys throw, so a misspelt field is reported instead of being ignored.
            throw std::runtime_error(where + ": unknown field");
        }
    }
    return rule;
}

} // namespace

void Rule::applyTo(Behaviour& behaviour) const {
    if (action) behaviour.action = *action;
    // Tests presence, not value, so a rule's explicit 0 still replaces a nonzero delay from the
    // command line.
    if (delayMs) behaviour.delayMs = *delayMs;
    if (chunkBytes) behaviour.chunkBytes = *chunkBytes;
    if (chunkPauseMs) behaviour.chunkPauseMs = *chunkPauseMs;
    if (reply) behaviour.reply = reply;
}

Rules Rules::parse(const std::string& jsonText) {
    json document;
    try {
        document = json::parse(jsonText);
    } catch (const json::parse_error& error) {
        // Rewrapped as runtime_error, so callers need to catch only that one type.
        throw std::runtime_error(std::string("not valid JSON: ") + error.what());
    }
    if (!document.is_object())
        throw std::runtime_error("expected a JSON object of names and rules");
    Rules rules;
    for (const auto& [name, object] : document.items())
        rules.byName_[AsciiLower(name)] = ParseRule(name, object);
    return rules;
}

Rules Rules::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
        return parse(text);
    } catch (const std::runtime_error& error) {
        // The message names the file, as in "rules.json: not valid JSON: ...".
        throw std::runtime_error(file.string() + ": " + error.what());
    }
}

Behaviour Rules::behaviourFor(const std::string& name, const Behaviour& base) const {
    Behaviour behaviour = base;
    auto own = byName_.find(name);
    // A rule for the exact name replaces "*" entirely; the two rules are never merged.
    if (own == byName_.end()) own = byName_.find("*");
    if (own != byName_.end()) own->second.applyTo(behaviour);
    return behaviour;
}

} // namespace korv::fakewhois

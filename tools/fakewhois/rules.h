#pragma once
// Per-name behaviour from a JSON rules file:
//   { "slow.ru": {"delay_ms": 3000}, "cut.ru": {"chunk_bytes": 20, "chunk_pause_ms": 9000},
//     "*": {"action": "close"} }
// Keys are queried names (compared after lower-casing); "*" applies to names without a
// rule of their own. Each rule overrides only the fields it names; the rest come from
// the command line. Fields: "action" ("reply", "hang", "close", "reset"), "delay_ms",
// "chunk_bytes", "chunk_pause_ms", "reply" (fixed reply text instead of the folder).

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "behaviour.h"

namespace korv::fakewhois {

struct Rule {
    std::optional<Action> action;
    std::optional<int> delayMs;
    std::optional<std::size_t> chunkBytes;
    std::optional<int> chunkPauseMs;
    std::optional<std::string> reply;

    void applyTo(Behaviour& behaviour) const;
};

class Rules {
public:
    Rules() = default;
    // Throws std::runtime_error with a one-line message on unreadable or malformed input.
    static Rules load(const std::filesystem::path& file);
    static Rules parse(const std::string& jsonText);

    Behaviour behaviourFor(const std::string& name, const Behaviour& base) const;
    bool empty() const { return byName_.empty(); }

private:
    std::map<std::string, Rule> byName_;
};

} // namespace korv::fakewhois

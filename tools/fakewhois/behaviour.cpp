/*
 * Maps the four Action values to and from their lower-case names; matching is case-sensitive, and
 * text that matches none of them parses to nullopt.
 */
#include "behaviour.h"

namespace korv::fakewhois {

std::optional<Action> ParseAction(std::string_view text) {
    if (text == "reply") return Action::Reply;
    if (text == "hang") return Action::Hang;
    if (text == "close") return Action::Close;
    if (text == "reset") return Action::Reset;
    return std::nullopt;
}

const char* ActionName(Action action) {
    switch (action) {
    case Action::Reply:
        return "reply";
    case Action::Hang:
        return "hang";
    case Action::Close:
        return "close";
    case Action::Reset:
        return "reset";
    }
    // Reached only for a value outside the enum.
    return "reply";
}

} // namespace korv::fakewhois

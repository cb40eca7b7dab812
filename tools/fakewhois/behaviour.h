#pragma once
// What the server does with one query once it has been read: the action, and the
// timing knobs that let tests provoke time-outs before or in the middle of a reply.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korv::fakewhois {

enum class Action {
    Reply, // send the reply, then close
    Hang,  // keep the connection open, never answer
    Close, // close without sending anything (FIN)
    Reset, // abort the connection (RST, SO_LINGER 0)
};

struct Behaviour {
    Action action = Action::Reply;
    int delayMs = 0;                  // pause before the first byte (or the close/reset)
    std::size_t chunkBytes = 0;       // 0: the whole reply at once
    int chunkPauseMs = 0;             // pause between chunks
    std::optional<std::string> reply; // fixed reply text instead of the replies folder
};

std::optional<Action> ParseAction(std::string_view text);
const char* ActionName(Action action);

} // namespace korv::fakewhois

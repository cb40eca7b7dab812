/*
 * Implements the buffered standard output. write and composed output reserve space with room(),
 * which may flush and grow the buffer, and then commit(). flush drains the buffer with write(2),
 * retrying partial writes and EINTR, and keeps the first errno, after which failed() makes every
 * write a no-op. FinishOutput flushes once at the end and reports.
 */
#include "output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "command.h"

namespace korv::cli {

void Output::write(std::string_view text) {
    if (failed()) return;
    char* at = room(text.size());
    std::memcpy(at, text.data(), text.size());
    commit(at + text.size());
}

// Writes what is buffered, and grows the buffer for a piece larger than it.
void Output::makeRoom(size_t bytes) {
    flush();
    if (bytes > buffer_.size()) buffer_.resize(bytes);
}

bool Output::flush() {
    std::string_view rest(buffer_.data(), used_);
    // A partial write drops what went out and loops for the rest. EINTR simply retries, and any
    // other error ends the loop through failed().
    while (!rest.empty() && !failed()) {
        const ssize_t n = ::write(STDOUT_FILENO, rest.data(), rest.size());
        if (n > 0)
            rest.remove_prefix(size_t(n));
        else if (n < 0 && errno != EINTR)
            error_ = errno;
    }
    // Reset even after a failure, so the bytes not written are discarded.
    used_ = 0;
    return !failed();
}

std::string Output::failureText() const {
    // EPIPE yields empty text, so FinishOutput prints nothing but still returns 1.
    if (!failed() || error_ == EPIPE) return {};
    return std::string("could not write to standard output: ") + std::strerror(error_);
}

Output& Out() {
    static Output output;
    return output;
}

int FinishOutput(int code) {
    if (Out().flush()) return code;
    const std::string text = Out().failureText();
    if (!text.empty()) std::fprintf(stderr, "korv-cli: %s\n", text.c_str());
    return kExitFailure;
}

} // namespace korv::cli

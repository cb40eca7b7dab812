#pragma once
// Standard output of every command: one large buffer written when full and at the end,
// never once per line. After a write error (a reader that went away, a full disk) all
// further output is dropped, so that a command can still finish its work (save what it
// must) and report the failure once.

#include <string>
#include <string_view>

namespace korv::cli {

class Output {
public:
    void write(std::string_view text);
    void line(std::string_view text) {
        write(text);
        write("\n");
    }
    // Room for `bytes` at the end of the buffer, for output composed in place: write at most
    // that many there, then call commit() with the end of what was written.
    char* room(size_t bytes) {
        if (used_ + bytes > buffer_.size()) makeRoom(bytes);
        return buffer_.data() + used_;
    }
    void commit(const char* end) { used_ = size_t(end - buffer_.data()); }
    // Writes what is buffered. False once any write has failed.
    bool flush();
    bool failed() const { return error_ != 0; }
    // The one-line reason of a failed write; empty for a reader that went away (a closed
    // pipe), which is no fault of the user's.
    std::string failureText() const;

private:
    void makeRoom(size_t bytes);

    static constexpr size_t kFlushBytes = size_t(1) << 16;
    std::string buffer_ = std::string(kFlushBytes, '\0'); // its first used_ bytes are output
    size_t used_ = 0;
    int error_ = 0;
};

// The process's standard output.
Output& Out();

// Flushes Out() and turns a write failure into an exit code: `code` when all went well,
// else 1 with the reason on stderr.
int FinishOutput(int code);

} // namespace korv::cli

#pragma once
// Writes a file under a temporary name in its target folder and renames it into
// place only when everything is written and flushed, so a failed or abandoned write
// never damages the file it was meant to replace.

#include <string>
#include <string_view>

namespace korv {

class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::string path) : path_(std::move(path)) {}
    // Removes the temporary file unless Commit succeeded.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Each returns false with a message in `error`; after a failure only the
    // destructor is left to call.
    bool Open(std::string& error);
    bool Write(std::string_view data, std::string& error);
    // Flushes to disk, closes and renames over the target.
    bool Commit(std::string& error);

private:
    bool fail(int err, std::string& error);

    std::string path_;
    std::string tempPath_;
    int fd_ = -1;
};

} // namespace korv

#pragma once
// Writes a file under a temporary name in its target folder and renames it into
// place only when everything is written and flushed, so a failed or abandoned write
// never damages the file it was meant to replace.
//
// What the path names decides how it is written:
// - a symbolic link is followed: the file it leads to is replaced, the link stays;
// - an existing regular file is replaced by one with its mode and, where the system
//   allows, its owner and group; one the user may not write, or one without any write
//   permission, is refused (kReadOnlyReason), as a read-only folder is;
// - an existing file that is not a regular one (a device, a FIFO, a descriptor path
//   such as /dev/stdout) is written in place, as a shell redirection would write it,
//   or refused (see SpecialTarget); a folder is always refused.
// Temporary files are locked while their writer lives; one whose writer is gone
// (killed mid-save) is removed by the next save of the same target.

#include <string>
#include <string_view>

namespace korv {

class AtomicFileWriter {
public:
    // The reason given for a target the user may not write.
    static constexpr const char* kReadOnlyReason = "the file is read-only";

    // What to do with a target that exists and is not a regular file.
    enum class SpecialTarget { WriteInPlace, Refuse };

    explicit AtomicFileWriter(std::string path, SpecialTarget special = SpecialTarget::WriteInPlace)
        : path_(std::move(path)), special_(special) {}
    // Removes the temporary file unless Commit succeeded.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Each returns false with a message in `error`; after a failure only the
    // destructor is left to call.
    bool Open(std::string& error);
    bool Write(std::string_view data, std::string& error);
    // Flushes to disk, closes and renames over the target (in place: closes).
    bool Commit(std::string& error);

    // The file actually written: the path with its symbolic links followed. Set by Open.
    const std::string& TargetPath() const { return targetPath_; }
    bool WritesInPlace() const { return inPlace_; }

private:
    bool fail(int err, std::string& error);
    bool fail(const std::string& reason, std::string& error);
    bool openInPlace(std::string& error);
    struct Target;
    static bool isReadOnly(const Target& target);
    bool openTemporary(const Target& target, std::string& error);

    std::string path_;
    SpecialTarget special_;
    std::string targetPath_;
    std::string tempPath_;
    int fd_ = -1;
    bool inPlace_ = false;
};

// Writes `data` to `path` in one go as AtomicFileWriter does (a special target is
// written in place). False with a message in `error`.
bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error);

// Whether both paths name the same existing file (device and inode, links followed).
bool IsSameFile(const std::string& a, const std::string& b);

} // namespace korv

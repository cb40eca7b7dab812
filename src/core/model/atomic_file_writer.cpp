#include "model/atomic_file_writer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korv {
namespace {

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The mode the file should end up with: that of the file it replaces, else the
// usual mode of a new file. mkstemp alone would leave 0600.
mode_t targetMode(const std::string& path) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0) ::close(fd_);
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
}

bool AtomicFileWriter::fail(int err, std::string& error) {
    error = path_ + ": " + std::strerror(err);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
    tempPath_.clear();
    return false;
}

bool AtomicFileWriter::Open(std::string& error) {
    struct stat target {};
    if (::stat(path_.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) return fail(EISDIR, error);
    std::string temp = path_ + ".tmp-XXXXXX";
    fd_ = ::mkstemp(temp.data());
    if (fd_ < 0) return fail(errno, error);
    tempPath_ = temp;
    ::fchmod(fd_, targetMode(path_));
    return true;
}

bool AtomicFileWriter::Write(std::string_view data, std::string& error) {
    if (fd_ < 0) return fail(EBADF, error);
    while (!data.empty()) {
        const ssize_t n = ::write(fd_, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno, error);
        }
        data.remove_prefix(size_t(n));
    }
    return true;
}

bool AtomicFileWriter::Commit(std::string& error) {
    if (fd_ < 0) return fail(EBADF, error);
    if (::fsync(fd_) != 0) return fail(errno, error);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return fail(errno, error);
    if (::rename(tempPath_.c_str(), path_.c_str()) != 0) return fail(errno, error);
    tempPath_.clear();
    // Make the rename itself durable; the data is safe either way, so a folder that
    // cannot be synced is no failure.
    const int folder = ::open(folderOf(path_).c_str(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

} // namespace korv

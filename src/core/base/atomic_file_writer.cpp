#include "base/atomic_file_writer.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korv {
namespace {

constexpr int kMaxLinkHops = 40; // as the kernel allows before ELOOP
constexpr std::string_view kTempMarker = ".tmp-";
constexpr std::string_view kTempPattern = "XXXXXX";
// A temporary file can vanish between being made and being locked, when another save
// takes it for stale in that instant; a new name is tried then.
constexpr int kTempAttempts = 8;

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Links inside /proc (/dev/stdout, /dev/fd/N, /proc/self/fd/N) name open descriptors;
// their text ("pipe:[123]") is no path, so they are never followed by hand.
bool isDescriptorLink(const std::string& link) {
    char real[PATH_MAX];
    if (!::realpath(folderOf(link).c_str(), real)) return false;
    return std::string_view(real).starts_with("/proc/");
}

bool readLink(const std::string& link, std::string& target) {
    std::string buffer(PATH_MAX, '\0');
    const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (length < 0) return false;
    if (size_t(length) >= buffer.size()) {
        errno = ENAMETOOLONG;
        return false;
    }
    buffer.resize(size_t(length));
    target = buffer[0] == '/' ? buffer : folderOf(link) + "/" + buffer;
    return true;
}

// The usual mode of a new file; mkstemp alone would leave 0600.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool isTempOf(std::string_view entry, std::string_view targetName) {
    return entry.size() == targetName.size() + kTempMarker.size() + kTempPattern.size() &&
           entry.starts_with(targetName) &&
           entry.substr(targetName.size()).starts_with(kTempMarker);
}

// Removes the temporary files of earlier saves of this target whose writers are gone:
// a living writer holds a lock on its file.
void removeStaleTemps(const std::string& target) {
    const std::string folder = folderOf(target);
    const std::string name = nameOf(target);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTempOf(entry->d_name, name)) continue;
        const int fd =
            ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// Whether `path` still names the file open as `fd`.
bool stillNamed(int fd, const std::string& path) {
    struct stat byFd {
    }, byName{};
    return ::fstat(fd, &byFd) == 0 && ::stat(path.c_str(), &byName) == 0 &&
           byFd.st_dev == byName.st_dev && byFd.st_ino == byName.st_ino;
}

// Gives the new file the owner, group and mode of the one it replaces, as far as the
// system lets this process; a file that cannot keep its owner is still saved.
void takeOverAttributes(int fd, const struct stat& old) {
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            [[maybe_unused]] const int ignored = ::fchown(fd, uid_t(-1), old.st_gid);
        }
    }
    ::fchmod(fd, old.st_mode & 07777); // after fchown, which may clear set-id bits
}

} // namespace

struct AtomicFileWriter::Target {
    std::string path;
    bool exists = false;
    bool descriptor = false;
    struct stat st {};
};

// Renaming over a file needs only the folder's permission, so a file the user may not
// write, or one marked read-only for everybody (which even the superuser is held to
// here), would otherwise be replaced: it is refused as a shell's redirection refuses it.
bool AtomicFileWriter::isReadOnly(const Target& target) {
    if ((target.st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    return ::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0) ::close(fd_);
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
}

bool AtomicFileWriter::fail(int err, std::string& error) {
    return fail(std::strerror(err), error);
}

bool AtomicFileWriter::fail(const std::string& reason, std::string& error) {
    error = path_ + ": " + reason;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
    tempPath_.clear();
    return false;
}

bool AtomicFileWriter::Open(std::string& error) {
    Target target;
    target.path = path_;
    for (int hop = 0;; ++hop) {
        if (hop > kMaxLinkHops) return fail(ELOOP, error);
        if (::lstat(target.path.c_str(), &target.st) != 0) {
            if (errno != ENOENT) return fail(errno, error);
            break; // a new file, or the missing file a dangling link leads to
        }
        if (!S_ISLNK(target.st.st_mode)) {
            target.exists = true;
            break;
        }
        if (isDescriptorLink(target.path)) {
            if (::stat(target.path.c_str(), &target.st) != 0) return fail(errno, error);
            target.exists = target.descriptor = true;
            break;
        }
        if (!readLink(target.path, target.path)) return fail(errno, error);
    }
    targetPath_ = target.path;
    if (target.exists && S_ISDIR(target.st.st_mode)) return fail(EISDIR, error);
    if (target.exists && (target.descriptor || !S_ISREG(target.st.st_mode))) {
        if (special_ == SpecialTarget::Refuse) return fail("not a regular file", error);
        return openInPlace(error);
    }
    if (target.exists && isReadOnly(target)) return fail(kReadOnlyReason, error);
    return openTemporary(target, error);
}

// Devices, FIFOs and descriptors cannot be replaced, only written to. Appending keeps
// what a descriptor opened for appending (>>) already holds.
bool AtomicFileWriter::openInPlace(std::string& error) {
    fd_ = ::open(targetPath_.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return fail(errno, error);
    inPlace_ = true;
    return true;
}

bool AtomicFileWriter::openTemporary(const Target& target, std::string& error) {
    removeStaleTemps(target.path);
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        std::string temp = target.path;
        temp += kTempMarker;
        temp += kTempPattern;
        const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) return fail(errno, error);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !stillNamed(fd, temp)) {
            ::close(fd); // taken for stale by another save, which removes it
            continue;
        }
        fd_ = fd;
        tempPath_ = temp;
        if (target.exists)
            takeOverAttributes(fd_, target.st);
        else
            ::fchmod(fd_, newFileMode());
        return true;
    }
    return fail(EEXIST, error);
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
    if (inPlace_) {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 || fail(errno, error);
    }
    if (::fsync(fd_) != 0) return fail(errno, error);
    // Renamed while still open, so the lock keeps other saves from taking it for stale.
    if (::rename(tempPath_.c_str(), targetPath_.c_str()) != 0) return fail(errno, error);
    tempPath_.clear();
    ::close(fd_);
    fd_ = -1;
    // Make the rename itself durable; the data is safe either way, so a folder that
    // cannot be synced is no failure.
    const int folder = ::open(folderOf(targetPath_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

bool IsSameFile(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error) {
    AtomicFileWriter writer(path);
    return writer.Open(error) && writer.Write(data, error) && writer.Commit(error);
}

} // namespace korv

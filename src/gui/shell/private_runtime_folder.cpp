/*
 * Finds a folder that only the current user may enter, preferring the given runtime folder and
 * otherwise making "korv-<uid>" under the temporary folder. An existing or just-made folder is
 * accepted only after whyNotPrivate finds nothing against it; otherwise the result carries the
 * reason and an empty path.
 */
#include "shell/private_runtime_folder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace korv {
namespace {

// Empty when `path` is a folder of this user's that nobody else may enter.
QString whyNotPrivate(const QString& path) {
    struct stat info {};
    // lstat does not follow links, so a symbolic link reports as not a folder even when it points
    // at one.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISDIR(info.st_mode)) return QStringLiteral("%1 is not a folder").arg(path);
    if (info.st_uid != ::geteuid())
        return QStringLiteral("%1 belongs to another user").arg(path);
    // 077 covers the group and other bits; a folder of mode 0755 is refused as "mode 755".
    if ((info.st_mode & 077) != 0)
        return QStringLiteral("%1 is open to other users (mode %2)")
            .arg(path, QString::number(info.st_mode & 0777, 8));
    return {};
}

} // namespace

RuntimeFolder PrivateRuntimeFolder(const QString& xdgRuntimeDir, const QString& tempBase) {
    if (!xdgRuntimeDir.isEmpty() && whyNotPrivate(xdgRuntimeDir).isEmpty())
        return {xdgRuntimeDir, {}};
    const QString own =
        QDir(tempBase).filePath(QStringLiteral("korv-") + QString::number(::geteuid()));
    // The mode 0700 can only lose bits through the umask. EEXIST is accepted because the check
    // below decides whether a folder that was already there, possibly made by someone else, may be
    // used.
    if (::mkdir(QFile::encodeName(own).constData(), 0700) != 0 && errno != EEXIST)
        return {{}, QStringLiteral("cannot make %1: %2")
                        .arg(own, QString::fromLocal8Bit(std::strerror(errno)))};
    if (QString error = whyNotPrivate(own); !error.isEmpty()) return {{}, error};
    return {own, {}};
}

RuntimeFolder PrivateRuntimeFolder() {
    return PrivateRuntimeFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath());
}

} // namespace korv

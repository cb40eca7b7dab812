#pragma once
// The folder for the single-copy lock and socket. It must be one only this user can
// enter: in a folder shared between users another user could hold the lock or answer
// on the socket in our place.

#include <QString>

namespace korv {

struct RuntimeFolder {
    QString path;  // empty when no private folder could be had
    QString error; // why, when path is empty
};

// `xdgRuntimeDir` when it is set and private to this user; otherwise the folder
// "korv-<uid>" under `tempBase`, made with mode 0700 when missing. An existing folder
// is used only when it is a real folder (not a link), owned by this user and closed
// to everyone else.
RuntimeFolder PrivateRuntimeFolder(const QString& xdgRuntimeDir, const QString& tempBase);

// The same, from XDG_RUNTIME_DIR and the temporary folder (TMPDIR, else /tmp).
RuntimeFolder PrivateRuntimeFolder();

} // namespace korv

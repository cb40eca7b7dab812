#pragma once
// The folder the file dialogs start in: the one a file was last chosen in, kept in the
// settings file ("File" / "LastFolder") through the core's INI object, so that it holds
// from one run to the next.

#include <QString>

#include <string>

namespace korv {

// Where the folder is kept; set once by the main window.
void UseDialogFolderSettings(const std::string& settingsPath);

// The folder last used, "" when none is known or it no longer exists.
QString LastDialogFolder();
// `fileName` in the folder last used (a dialog's suggested name), or `fileName` itself
// when it already names a folder or no folder is known.
QString InLastDialogFolder(const QString& fileName);
// Keeps the folder of `chosenFile` (a path a dialog returned); "" is ignored.
void RememberDialogFolder(const QString& chosenFile);

} // namespace korv

/*
 * Keeps the folder of the last chosen file in the settings file and reads it back for the file
 * dialogs. Nothing is read or written until UseDialogFolderSettings has supplied a path.
 */
#include "shell/dialog_folder.h"

#include <QDir>
#include <QFileInfo>

#include "settings/ini_file.h"

namespace korv {
namespace {

constexpr const char* kSection = "File";
constexpr const char* kKey = "LastFolder";

// A function-local static; while it is empty every function below returns early.
std::string& settingsPath() {
    static std::string path;
    return path;
}

} // namespace

void UseDialogFolderSettings(const std::string& path) {
    settingsPath() = path;
}

QString LastDialogFolder() {
    if (settingsPath().empty()) return {};
    const IniFile ini(settingsPath());
    const QString folder = QString::fromStdString(ini.readText(kSection, kKey, ""));
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

QString InLastDialogFolder(const QString& fileName) {
    const QString folder = LastDialogFolder();
    if (folder.isEmpty() || QFileInfo(fileName).isAbsolute()) return fileName;
    // For example, folder /home/u/lists and "out.csv" give /home/u/lists/out.csv.
    return QDir(folder).filePath(fileName);
}

void RememberDialogFolder(const QString& chosenFile) {
    if (chosenFile.isEmpty() || settingsPath().empty()) return;
    const std::string folder = QFileInfo(chosenFile).absolutePath().toStdString();
    IniFile ini(settingsPath());
    // An unchanged folder is not written again, so repeated choices in one folder leave the
    // settings file untouched.
    if (ini.readText(kSection, kKey, "") == folder) return;
    ini.writeText(kSection, kKey, folder);
    ini.save(); // a folder not remembered costs only a click next time
}

} // namespace korv

/*
 * Derives the recovery document's path from the settings file's path, and keeps the kept list's
 * origin as one key in a single settings section, erased whole on each write and when forgotten.
 */
#include "app/recovery_document.h"

#include <filesystem>

#include "settings/ini_file.h"

namespace korv {
namespace {

constexpr const char* kSection = "Recovery";
constexpr const char* kOriginKey = "Document";

} // namespace

std::string RecoveryDocumentPath(const std::string& settingsPath) {
    const std::filesystem::path settings(settingsPath);
    return (settings.parent_path() / (settings.stem().string() + ".recovery.krv")).string();
}

std::string ReadRecoveredFrom(const IniFile& ini) {
    return ini.readText(kSection, kOriginKey, "");
}

void WriteRecoveredFrom(IniFile& ini, const std::string& fileName) {
    // Erasing first leaves the section holding only this key.
    ini.eraseSection(kSection);
    ini.writeText(kSection, kOriginKey, fileName);
}

void ForgetRecoveredFrom(IniFile& ini) {
    ini.eraseSection(kSection);
}

} // namespace korv

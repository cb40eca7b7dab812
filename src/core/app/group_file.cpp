/*
 * Locates, reads and atomically writes the group list file kept beside the settings file.
 */
#include "app/group_file.h"

#include <filesystem>

#include "base/atomic_file_writer.h"
#include "base/text_file.h"

namespace korv {

std::string GroupFilePath(const std::string& settingsPath) {
    // "dir/settings.ini" gives "dir/groups.dat"; a settings path with no folder gives plain
    // "groups.dat".
    return (std::filesystem::path(settingsPath).parent_path() / kGroupFileName).string();
}

bool LoadGroupFile(const std::string& path, std::vector<std::string>& groups, std::string& error) {
    std::error_code ec;
    // An error in the existence check also counts as a missing file and returns true.
    if (!std::filesystem::exists(path, ec)) return true;
    std::string text;
    if (!ReadTextFile(path, text, error)) return false;
    groups = TextFileLines(text);
    return true;
}

bool SaveGroupFile(const std::string& path, const std::vector<std::string>& groups,
                   std::string& error) {
    std::string text;
    for (const std::string& group : groups)
        text.append(group).append("\r\n");
    AtomicFileWriter writer(path);
    // Each step runs only if the one before succeeded, so Commit happens only after the whole text
    // is written.
    return writer.Open(error) && writer.Write(text, error) && writer.Commit(error);
}

} // namespace korv

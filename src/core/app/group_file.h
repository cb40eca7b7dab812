#pragma once
// The default group list: "groups.dat" beside the settings file, one group name per line.

#include <string>
#include <vector>

namespace korv {

inline constexpr const char* kGroupFileName = "groups.dat";

// "groups.dat" in the folder of the settings file.
std::string GroupFilePath(const std::string& settingsPath);

// Replaces `groups` by the file's lines (CR LF, LF or CR; a final line break adds no
// empty line; a UTF-8 byte order mark dropped). A missing file leaves `groups` as they
// were and is no error. False with a message when the file exists but cannot be read.
bool LoadGroupFile(const std::string& path, std::vector<std::string>& groups, std::string& error);
// Writes one group per line (CR LF), atomically. False with a message on failure.
bool SaveGroupFile(const std::string& path, const std::vector<std::string>& groups,
                   std::string& error);

} // namespace korv

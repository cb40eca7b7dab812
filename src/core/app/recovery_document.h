#pragma once
// A changed list the program held when it was ended without the exit command (a
// signal, a logout) is kept as a document beside the settings file; the next start
// offers to reopen it and removes it once the user has answered. The settings file
// remembers which document the list came from, so that the reopened list saves back
// there.

#include <string>

namespace korv {

class IniFile;

// "<settings file's name without extension>.recovery.krv" in the settings file's folder.
std::string RecoveryDocumentPath(const std::string& settingsPath);

// The document the kept list was opened from or last saved to; "" for a new one.
std::string ReadRecoveredFrom(const IniFile& ini);
void WriteRecoveredFrom(IniFile& ini, const std::string& fileName);
// Forgets the origin once the kept list has been handled.
void ForgetRecoveredFrom(IniFile& ini);

} // namespace korv

#pragma once

#include <string>

namespace korv {

// The settings file: "korv.ini" beside the program when that folder is writable
// (portable use), otherwise in the user's configuration folder (~/.config/korv/).
// The folder of the returned file is where "groups.dat" and "MaskKeys.csv" live too.
std::string DefaultSettingsPath(const std::string& programPath);

// The folder of the running program (from /proc/self/exe), or "." when unknown.
std::string ProgramFolder();

} // namespace korv

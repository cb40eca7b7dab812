#pragma once
// Comparing file names as the file system does. Linux tells "Case.krv" and "case.krv"
// apart; the default volumes of Windows and macOS do not. This is the one place that
// decides, so a port changes only this.

#include <string_view>

namespace korv {

#if defined(_WIN32) || defined(__APPLE__)
inline constexpr bool kFileNamesIgnoreCase = true;
#else
inline constexpr bool kFileNamesIgnoreCase = false;
#endif

// Whether the two names spell the same file for the file system (links are not followed:
// these are names, and the files need not exist).
bool SameFileName(std::string_view a, std::string_view b);

} // namespace korv

/*
 * Finds the running program's folder and picks the settings file, falling back from the program's
 * folder to the user's configuration folder.
 */
#include "settings/settings_paths.h"

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace korv {

namespace fs = std::filesystem;

std::string ProgramFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

std::string DefaultSettingsPath(const std::string& programPath) {
    fs::path folder = fs::path(programPath).parent_path();
    // A bare program name has no folder part, so the current folder is tested instead.
    if (folder.empty()) folder = ".";
    if (::access(folder.c_str(), W_OK) == 0) return (folder / "korv.ini").string();

    fs::path config;
    // An empty XDG_CONFIG_HOME or HOME is treated like an unset one.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        config = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        config = fs::path(home) / ".config";
    else
        config = ".";
    std::error_code ec;
    // A failure to create the folder is ignored, and the path is returned regardless.
    fs::create_directories(config / "korv", ec);
    return (config / "korv" / "korv.ini").string();
}

} // namespace korv

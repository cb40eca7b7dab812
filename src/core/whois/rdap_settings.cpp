/*
 * Sets the CA file of RDAP request options from the settings, resolving a relative path against
 * the settings file's folder.
 */
#include "whois/rdap_settings.h"

#include <filesystem>

#include "settings/ini_file.h"

namespace korv {

void ReadRdapNetworkSettings(const IniFile& settings, net::RdapRequestOptions& options) {
    const std::string caFile = settings.readString("Network", "CaFile", "");
    // A missing or empty key clears any CA file the options already held.
    if (caFile.empty()) {
        options.caFile.clear();
        return;
    }
    const std::filesystem::path path(caFile);
    // With no settings path there is no folder to resolve against, so the value is kept as
    // written.
    options.caFile = path.is_absolute() || settings.path().empty()
                         ? caFile
                         : (std::filesystem::path(settings.path()).parent_path() / path).string();
}

} // namespace korv

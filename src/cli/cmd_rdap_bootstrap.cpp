// korv-cli rdap-bootstrap: which RDAP service answers for a name, and fetching IANA's
// current bootstrap file to keep beside the settings.

#include <cstdio>

#include <nlohmann/json.hpp>

#include "arg_parser.h"
#include "command.h"
#include "output.h"
#include "settings/ini_file.h"
#include "settings/settings_paths.h"
#include "whois/rdap_bootstrap.h"
#include "whois/rdap_settings.h"

namespace korv::cli {
namespace {

// Network settings are read over a 60-second timeout, so the settings file can change it.
// UpdateRdapBootstrap fetches from `url` into a file placed by the settings path. Its message goes
// to stderr, and a JSON line with updated and publication goes to stdout.
int Update(const std::string& settingsPath, const std::string& url) {
    IniFile settings(settingsPath);
    // A non-empty error from IniFile means the settings could not be read, so no fetch is tried.
    if (!settings.error().empty()) return BadInput(settings.error());
    net::RdapRequestOptions options;
    options.timeoutMs = 60000;
    ReadRdapNetworkSettings(settings, options);
    const RdapBootstrapUpdate update = UpdateRdapBootstrap(url, settingsPath, options);
    std::fprintf(stderr, "korv-cli: rdap-bootstrap: %s\n", update.Message.c_str());
    Out().line(nlohmann::json{{"updated", update.Updated}, {"publication", update.Publication}}.dump());
    // A run that does not update exits with kExitFailure, even though its result line was printed.
    return update.Updated ? kExitOk : kExitFailure;
}

// Loads the bootstrap found from the settings path. Without names, it prints the source file,
// publication and label count; otherwise it prints one line per name with the base BaseFor gives.
int Show(const std::string& settingsPath, const std::vector<std::string>& names) {
    RdapBootstrap bootstrap;
    std::string from, error;
    if (!LoadRdapBootstrap(settingsPath, bootstrap, from, error)) return BadInput(error);
    if (names.empty()) {
        Out().line(nlohmann::json{{"file", from},
                                  {"publication", bootstrap.Publication},
                                  {"labels", bootstrap.Labels().size()}}
                       .dump());
        return kExitOk;
    }
    for (const std::string& name : names)
        Out().line(nlohmann::json{{"name", name}, {"base", bootstrap.BaseFor(name)}}.dump(
            -1, ' ', false, nlohmann::json::error_handler_t::replace));
    return kExitOk;
}

} // namespace

int RunRdapBootstrap(const Args& args) {
    ArgParser parser({"--settings", "--url"});
    if (!parser.parse(args)) return BadInput(parser.error());
    const std::vector<std::string>& positional = parser.positional();
    // The first positional chooses the mode, and the rest are names for show.
    if (positional.empty() || (positional[0] != "update" && positional[0] != "show"))
        return BadInput("rdap-bootstrap wants \"update\" or \"show\"");
    const std::string settingsPath =
        parser.value("--settings").value_or(DefaultSettingsPath(ProgramFolder() + "/korv-cli"));
    if (positional[0] == "update") {
        if (positional.size() > 1) return BadInput("rdap-bootstrap update takes no names");
        // --url defaults to kIanaRdapBootstrapUrl.
        return Update(settingsPath, parser.value("--url").value_or(std::string(kIanaRdapBootstrapUrl)));
    }
    // --url is rejected for show, which only reads the stored bootstrap.
    if (parser.has("--url")) return BadInput("--url is for rdap-bootstrap update");
    return Show(settingsPath, std::vector<std::string>(positional.begin() + 1, positional.end()));
}

static const CommandRegistration registration{
    "rdap-bootstrap", RunRdapBootstrap,
    "update [--url URL] [--settings FILE] | show [NAME...] [--settings FILE]"};

} // namespace korv::cli

#pragma once
// Where each zone's RDAP service is: IANA's bootstrap file for domain names (RFC 9224).
// The program ships a copy of its own; `korv-cli rdap-bootstrap update` (and the window's
// Tools menu) fetches IANA's current file and keeps it beside the settings.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/rdap_request.h"

namespace korv {

inline constexpr std::string_view kRdapBootstrapFileName = "rdap-bootstrap.json";
inline constexpr std::string_view kIanaRdapBootstrapUrl = "https://data.iana.org/rdap/dns.json";
// IANA's file is about 100 KB; ten times that is no bootstrap file.
constexpr std::size_t kMaxRdapBootstrapBytes = 1 << 20;

struct RdapBootstrap {
    std::string Publication; // as the file gives it, e.g. "2026-06-26T18:00:02Z"
    // Each service: its labels (lower case, without final dot) and its base URLs.
    std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> Services;

    // RFC 9224 section 4: the service whose label is the longest suffix of `aceName`
    // (whole labels); of its URLs an https one is preferred. Empty when none matches.
    std::string BaseFor(std::string_view aceName) const;
    // Every label some service names.
    std::vector<std::string> Labels() const;
};

// Reads IANA's format: {"publication": ..., "services": [[[labels...], [urls...]], ...]}.
// False with `error` when the text is not one, or a URL is not http(s).
bool ParseRdapBootstrap(std::string_view text, RdapBootstrap& out, std::string& error);

// The program's copy: beside the program (a build tree) or in ../share/korv (an
// installed program); empty when neither has one.
std::string ProgramRdapBootstrapFile();
// The fetched copy beside the settings file `settingsPath`.
std::string UserRdapBootstrapFile(const std::string& settingsPath);

// The fetched copy when there is one that reads, else the program's (`programFile`,
// ProgramRdapBootstrapFile() unless a test names another). `from` names the file used;
// false with `error` when neither reads.
bool LoadRdapBootstrap(const std::string& settingsPath, RdapBootstrap& out, std::string& from,
                       std::string& error, const std::string& programFile = ProgramRdapBootstrapFile());

struct RdapBootstrapUpdate {
    bool Updated = false;
    std::string Message;     // what happened, for the user; why not when not updated
    std::string Publication; // of the file kept now
};

// Fetches `url` (IANA's address unless a test points elsewhere), checks that it parses
// and still covers every label the file in use covers, and writes it beside the settings
// (atomically). A failed fetch or check keeps the file in use and says why. With a
// `client`, another thread may abort the fetch through it.
RdapBootstrapUpdate UpdateRdapBootstrap(const std::string& url, const std::string& settingsPath,
                                        const net::RdapRequestOptions& options,
                                        net::RdapClient* client = nullptr);

} // namespace korv

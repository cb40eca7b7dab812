#pragma once
// What the settings say about RDAP requests: section "Network", key "CaFile" names a CA
// file (PEM) trusted in addition to the system's, so that tests and the demo reach a
// loopback RDAP server with verification on. A relative path is taken from the settings'
// folder.

#include <string>

#include "net/rdap_request.h"

namespace korv {

class IniFile;

void ReadRdapNetworkSettings(const IniFile& settings, net::RdapRequestOptions& options);

} // namespace korv

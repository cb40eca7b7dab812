#pragma once
// Which addresses belong to the user's own machine and networks: loopback, private,
// link-local and their kin. A public whois server must not send the client there.

#include <string>
#include <string_view>

struct sockaddr;

namespace korv::net {

// Loopback, "this network", private (RFC 1918, unique local), shared (RFC 6598) and
// link-local addresses, IPv4 and IPv6, IPv4 inside IPv6 (mapped, compatible) included.
bool IsLocalNetworkAddress(const sockaddr& address);

// A host text that names such an address without resolution: a literal address in a
// local range, or "localhost" and its subdomains. False for other names, which only
// their resolved addresses can tell.
bool NamesLocalNetwork(std::string_view host);

} // namespace korv::net

/*
 * Decides whether a socket address or a host text points into loopback, private, shared,
 * link-local or similar local ranges. IPv4 values are compared in host byte order against a fixed
 * list of network and prefix pairs. IPv6 addresses are checked for the local prefixes and, when
 * they embed IPv4, the embedded address goes through the same IPv4 list.
 */
#include "net/address_scope.h"

#include <array>
#include <cstdint>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace korv::net {
namespace {

bool InRange(uint32_t address, uint32_t network, int prefixBits) {
    const uint32_t mask = prefixBits == 0 ? 0 : ~uint32_t(0) << (32 - prefixBits);
    return (address & mask) == network;
}

// `address` in host byte order.
bool IsLocalIPv4(uint32_t address) {
    struct Range {
        uint32_t network;
        int prefixBits;
    };
    static constexpr std::array<Range, 8> kLocal = {{
        {0x00000000, 8},  // 0.0.0.0/8: "this network"; 0.0.0.0 reaches this machine
        {0x0A000000, 8},  // 10.0.0.0/8
        {0x64400000, 10}, // 100.64.0.0/10, shared address space behind carrier NAT
        {0x7F000000, 8},  // 127.0.0.0/8
        {0xA9FE0000, 16}, // 169.254.0.0/16, link-local
        {0xAC100000, 12}, // 172.16.0.0/12
        {0xC0A80000, 16}, // 192.168.0.0/16
        {0xFFFFFFFF, 32}, // limited broadcast
    }};
    for (const Range& range : kLocal)
        if (InRange(address, range.network, range.prefixBits)) return true;
    return false;
}

uint32_t IPv4Of(const uint8_t* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
           uint32_t(bytes[3]);
}

bool IsLocalIPv6(const in6_addr& address) {
    const uint8_t* b = address.s6_addr;
    static constexpr uint8_t kZero[12] = {};
    static constexpr uint8_t kMappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    // ::/96 holds the unspecified address, loopback and the old IPv4-compatible form.
    if (std::memcmp(b, kZero, 12) == 0) return IPv4Of(b + 12) <= 1 || IsLocalIPv4(IPv4Of(b + 12));
    if (std::memcmp(b, kMappedPrefix, 12) == 0) return IsLocalIPv4(IPv4Of(b + 12));
    if ((b[0] & 0xFE) == 0xFC) return true;                 // fc00::/7, unique local
    if (b[0] == 0xFE && (b[1] & 0xC0) == 0x80) return true; // fe80::/10, link-local
    if (b[0] == 0xFE && (b[1] & 0xC0) == 0xC0) return true; // fec0::/10, old site-local
    return false;
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    text.remove_prefix(text.size() - suffix.size());
    for (size_t i = 0; i < suffix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

} // namespace

bool IsLocalNetworkAddress(const sockaddr& address) {
    if (address.sa_family == AF_INET) {
        sockaddr_in v4;
        std::memcpy(&v4, &address, sizeof v4);
        return IsLocalIPv4(ntohl(v4.sin_addr.s_addr));
    }
    if (address.sa_family == AF_INET6) {
        sockaddr_in6 v6;
        std::memcpy(&v6, &address, sizeof v6);
        return IsLocalIPv6(v6.sin6_addr);
    }
    return true; // no other family leaves the machine for a public server
}

bool NamesLocalNetwork(std::string_view host) {
    std::string name(host);
    if (!name.empty() && name.back() == '.') name.pop_back();
    // Matches "localhost" itself and any name ending in ".localhost", case ignored, after one
    // trailing dot is dropped: "Foo.LocalHost." is local, "mylocalhost" is not.
    if (EndsWithIgnoringCase(name, "localhost") &&
        (name.size() == 9 || name[name.size() - 10] == '.'))
        return true;
    // inet_aton takes the short forms ("127.1", "0x7f000001") that resolvers take too.
    in_addr v4{};
    if (inet_aton(name.c_str(), &v4) != 0) return IsLocalIPv4(ntohl(v4.s_addr));
    in6_addr v6{};
    // Tried after inet_aton, which does not take IPv6 text, so each kind of literal reaches its
    // own check.
    if (inet_pton(AF_INET6, name.c_str(), &v6) == 1) return IsLocalIPv6(v6);
    return false;
}

} // namespace korv::net

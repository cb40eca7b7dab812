/*
 * Builds the byte strings a client sends in a SOCKS5 handshake and reads the fixed parts of the
 * proxy's CONNECT reply, without touching any socket. Each builder writes VER first and
 * length-prefixes variable fields, so the caller only sends the result and reads the matching
 * reply.
 */
#include "net/socks5.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace korv::net::socks5 {

namespace {

constexpr uint8_t kCommandConnect = 1;
constexpr uint8_t kUserPasswordVersion = 1;
constexpr size_t kMaxFieldLength = 255;

// Network byte order, high byte first: port 43 becomes 0x00 0x2B.
void AppendPort(std::string& out, uint16_t port) {
    out.push_back(static_cast<char>(port >> 8));
    out.push_back(static_cast<char>(port & 0xFF));
}

// The length byte is the size cast to char, so callers check the 255-byte cap before appending.
void AppendField(std::string& out, const std::string& field) {
    out.push_back(static_cast<char>(field.size()));
    out += field;
}

} // namespace

std::string Greeting(bool offerUserPassword) {
    // VER, NMETHODS, then the methods: without credentials 05 01 00; with them NMETHODS becomes 2
    // and 02 is appended, giving 05 02 00 02.
    std::string greeting{static_cast<char>(kVersion), 1, static_cast<char>(kMethodNoAuth)};
    if (offerUserPassword) {
        greeting[1] = 2;
        greeting.push_back(static_cast<char>(kMethodUserPassword));
    }
    return greeting;
}

bool UserPasswordRequest(const std::string& user, const std::string& password,
                         std::string& request) {
    if (user.size() > kMaxFieldLength || password.size() > kMaxFieldLength) return false;
    // assign drops whatever the caller's string held; the layout is VER, ULEN, UNAME, PLEN,
    // PASSWD.
    request.assign(1, static_cast<char>(kUserPasswordVersion));
    AppendField(request, user);
    AppendField(request, password);
    return true;
}

bool ConnectRequest(const std::string& host, uint16_t port, std::string& request) {
    // VER, CMD, RSV = 0, followed by ATYP, the address and the two port bytes.
    request = {static_cast<char>(kVersion), static_cast<char>(kCommandConnect), 0};
    in_addr v4{};
    in6_addr v6{};
    // inet_pton leaves the address in network order, so its raw bytes are the wire form: 4 for
    // IPv4, 16 for IPv6.
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) {
        request.push_back(static_cast<char>(kAddressIPv4));
        request.append(reinterpret_cast<const char*>(&v4), sizeof v4);
    } else if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) {
        request.push_back(static_cast<char>(kAddressIPv6));
        request.append(reinterpret_cast<const char*>(&v6), sizeof v6);
    } else {
        if (host.empty() || host.size() > kMaxFieldLength) return false;
        request.push_back(static_cast<char>(kAddressDomain));
        AppendField(request, host);
    }
    AppendPort(request, port);
    return true;
}

int BoundAddressLength(uint8_t addressType) {
    switch (addressType) {
    case kAddressIPv4:
        return 4;
    case kAddressIPv6:
        return 16;
    case kAddressDomain:
        return 0;
    default:
        return -1;
    }
}

std::string ReplyText(uint8_t replyCode) {
    switch (replyCode) {
    case 1:
        return "SOCKS5: general server failure";
    case 2:
        return "SOCKS5: connection not allowed by ruleset";
    case 3:
        return "SOCKS5: network unreachable";
    case 4:
        return "SOCKS5: host unreachable";
    case 5:
        return "SOCKS5: connection refused";
    case 6:
        return "SOCKS5: TTL expired";
    case 7:
        return "SOCKS5: command not supported";
    case 8:
        return "SOCKS5: address type not supported";
    default:
        return "SOCKS5: unknown error " + std::to_string(replyCode);
    }
}

} // namespace korv::net::socks5

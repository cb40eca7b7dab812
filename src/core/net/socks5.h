#pragma once
// Messages of the SOCKS5 handshake (RFC 1928) and its user/password
// sub-negotiation (RFC 1929), kept apart from the socket that carries them.

#include <cstdint>
#include <string>

namespace korv::net::socks5 {

inline constexpr uint8_t kVersion = 5;
inline constexpr uint8_t kMethodNoAuth = 0x00;
inline constexpr uint8_t kMethodUserPassword = 0x02;
inline constexpr uint8_t kMethodNoneAcceptable = 0xFF;

inline constexpr uint8_t kAddressIPv4 = 1;
inline constexpr uint8_t kAddressDomain = 3;
inline constexpr uint8_t kAddressIPv6 = 4;

// Size of the fixed part of a CONNECT reply: VER, REP, RSV, ATYP.
inline constexpr size_t kReplyHeaderSize = 4;

std::string Greeting(bool offerUserPassword);
// False when the user name or the password is longer than 255 bytes.
bool UserPasswordRequest(const std::string& user, const std::string& password,
                         std::string& request);
// Literal IPv4 and IPv6 addresses are sent as such, everything else as a name for the
// proxy to resolve. False for an empty name or one longer than 255 bytes.
bool ConnectRequest(const std::string& host, uint16_t port, std::string& request);
// Length of BND.ADDR for a fixed-size address type; 0 for a domain name (its length
// byte follows the header) and -1 for an unknown type.
int BoundAddressLength(uint8_t addressType);
// The text for a non-zero REP field of a CONNECT reply.
std::string ReplyText(uint8_t replyCode);

} // namespace korv::net::socks5

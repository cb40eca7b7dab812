/*
 * Parses user-typed "host", "host:port" and "[v6]:port" text into a host and a port, and tests
 * whether text is a host alone, using inet_pton for IPv6 literals.
 */
#include "net/tcp_client.h"

#include <optional>

#include <arpa/inet.h>

namespace korv::net {

namespace {

// At most five digits, so value stays below 100000 and cannot wrap before the range check; "0" and
// "65536" are refused.
bool ParsePort(std::string_view text, uint16_t& port) {
    if (text.empty() || text.size() > 5) return false;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) return false;
    port = static_cast<uint16_t>(value);
    return true;
}

bool HasExactlyOneColon(std::string_view text) {
    const size_t first = text.find(':');
    return first != std::string_view::npos && text.find(':', first + 1) == std::string_view::npos;
}

} // namespace

bool SplitHostPort(std::string_view text, uint16_t defaultPort, std::string& host, uint16_t& port) {
    std::string_view hostPart = text;
    std::optional<std::string_view> portPart;
    if (text.starts_with('[')) {
        const size_t close = text.find(']');
        if (close == std::string_view::npos) return false;
        // For "[::1]:4343" the host is "::1" and the port text "4343"; "[::1]" keeps the default
        // port, "[::1]x" fails, and "[]" fails below on the empty host.
        hostPart = text.substr(1, close - 1);
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return false;
            portPart = rest.substr(1);
        }
    } else if (HasExactlyOneColon(text)) {
        // Several colons without brackets make a bare IPv6 address, which has no port.
        const size_t colon = text.find(':');
        hostPart = text.substr(0, colon);
        portPart = text.substr(colon + 1);
    }
    if (hostPart.empty()) return false;
    uint16_t parsedPort = defaultPort;
    if (portPart && !ParsePort(*portPart, parsedPort)) return false;
    // The outputs are written only here, after every check has passed.
    host = hostPart;
    port = parsedPort;
    return true;
}

bool IsBareHost(std::string_view text) {
    if (text.find(':') != std::string_view::npos) {
        in6_addr address{};
        // The length check rejects text too long to be an IPv6 literal before it is copied for
        // inet_pton.
        return text.size() < INET6_ADDRSTRLEN &&
               inet_pton(AF_INET6, std::string(text).c_str(), &address) == 1;
    }
    // Only one final dot is dropped: "a.." keeps "a.", whose empty last label fails at the end.
    if (text.ends_with('.')) text.remove_suffix(1);
    if (text.empty() || text.size() > 253) return false;
    size_t label = 0;
    for (char c : text) {
        if (c == '.') {
            if (label == 0) return false;
            label = 0;
            continue;
        }
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '-' || c == '_';
        // label counts the bytes of the current label, so a 64th byte fails; an empty label, as in
        // "a..b" or ".a", fails above.
        if (!allowed || ++label > 63) return false;
    }
    return label > 0;
}

} // namespace korv::net

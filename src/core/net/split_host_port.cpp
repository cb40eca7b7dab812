#include "net/tcp_client.h"

#include <optional>

namespace korv::net {

namespace {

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
    host = hostPart;
    port = parsedPort;
    return true;
}

} // namespace korv::net

/*
 * Converts proxy entries to and from a one-line text "user:password@host:port", where a trailing
 * "[x]" marks a disabled entry, and finds entries in a table by host and port. Parsing drops
 * everything from the first '[' and any path after a '/', turns an empty host or any case of
 * "localhost" into the local computer (empty Host), and falls back to kDefaultProxyPort when the
 * port text is missing or bad. ProxyText leaves out a default port, so parsing its output restores
 * the same port.
 */
#include "engine/proxy_data.h"

#include <charconv>

#include "base/text_utils.h"

namespace korv {
namespace {

// Returns the parsed value only when the whole text is one int: "8080" gives 8080, while "80x" or
// "" give kDefaultProxyPort.
int portOf(std::string_view text) {
    int port = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty()
               ? port
               : kDefaultProxyPort;
}

} // namespace

TProxyData LocalComputerProxy() {
    return TProxyData{};
}

// For example "bob:pw@host:1080[x]" gives User bob, Password pw, Host host, Port 1080 and Enabled
// false.
TProxyData ParseProxyText(std::string_view text) {
    TProxyData entry;
    std::string_view s = TrimControlsAndSpaces(text);
    // The marker is read before the bracket is cut off below, which would otherwise remove it.
    entry.Enabled = !(s.size() >= 3 && EqualsIgnoringAsciiCase(s.substr(s.size() - 3), "[x]"));
    if (auto bracket = s.find('['); bracket != std::string_view::npos) s = s.substr(0, bracket);

    // A text without a colon keeps this text, which portOf turns into kDefaultProxyPort.
    std::string_view portText = "3128";
    const auto at = s.find('@');
    const auto slash = s.find('/');
    // An '@' that comes after a '/' is part of a path, not credentials, so it stays in and is cut
    // off with the path.
    if (at != std::string_view::npos && (slash == std::string_view::npos || at < slash)) {
        std::string_view credentials = s.substr(0, at);
        s.remove_prefix(at + 1);
        if (auto colon = credentials.find(':'); colon != std::string_view::npos) {
            entry.User = credentials.substr(0, colon);
            entry.Password = credentials.substr(colon + 1);
        } else {
            entry.User = credentials;
        }
    }
    if (auto cut = s.find('/'); cut != std::string_view::npos) s = s.substr(0, cut);
    std::string_view host = s;
    if (auto colon = s.find(':'); colon != std::string_view::npos) {
        host = s.substr(0, colon);
        portText = s.substr(colon + 1);
    }
    if (!host.empty() && !EqualsIgnoringAsciiCase(host, "localhost")) entry.Host = host;
    entry.Port = portOf(portText);
    return entry;
}

std::string ProxyText(const TProxyData& entry) {
    std::string s;
    // The local computer is written as plain "localhost", without its user or port.
    if (entry.Host.empty()) {
        s = "localhost";
    } else {
        s = entry.Host;
        if (entry.Port != kDefaultProxyPort) s += ":" + std::to_string(entry.Port);
        if (!entry.User.empty())
            s = entry.User + (entry.Password.empty() ? "" : ":" + entry.Password) + "@" + s;
    }
    if (!entry.Enabled) s += "[x]";
    return s;
}

// Searching from the end returns the last match; user, password and the enabled flag play no part
// in it.
int FindProxy(const std::vector<TProxyData>& table, const TProxyData& entry) {
    for (int i = int(table.size()) - 1; i >= 0; --i)
        if (EqualsIgnoringAsciiCase(table[size_t(i)].Host, entry.Host) &&
            table[size_t(i)].Port == entry.Port)
            return i;
    return -1;
}

int FindProxyText(const std::vector<TProxyData>& table, std::string_view text) {
    // Parsing first makes, for example, "LOCALHOST:3128" find the local computer's entry (empty
    // host, port 3128).
    return FindProxy(table, ParseProxyText(text));
}

} // namespace korv

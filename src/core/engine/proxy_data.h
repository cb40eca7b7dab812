#pragma once
// One proxy entry of a data source: a SOCKS proxy, or the local computer (empty
// host, a direct connection). Its one-line text form keys saved cell state.

#include <string>
#include <string_view>
#include <vector>

namespace korv {

constexpr int kDefaultProxyPort = 3128;

struct TProxyData {
    std::string Host; // empty: the local computer
    int Port = kDefaultProxyPort;
    std::string User;
    std::string Password;
    bool Enabled = false; // false when marked "[x]"

    friend bool operator==(const TProxyData&, const TProxyData&) = default;
};

// The entry every table starts with: the local computer, "localhost[x]".
TProxyData LocalComputerProxy();

TProxyData ParseProxyText(std::string_view text);
std::string ProxyText(const TProxyData& entry);

// Last entry of `table` with the same host (ASCII case ignored) and port, or -1.
int FindProxy(const std::vector<TProxyData>& table, const TProxyData& entry);
int FindProxyText(const std::vector<TProxyData>& table, std::string_view text);

} // namespace korv

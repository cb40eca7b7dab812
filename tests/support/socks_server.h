#pragma once
// Runs microsocks, a small SOCKS5 server, on 127.0.0.1 for tests that go through a proxy.

#include <cstdint>
#include <string>

#include <sys/types.h>

namespace korv::test {

class SocksServer {
public:
    SocksServer() = default;
    ~SocksServer();
    SocksServer(const SocksServer&) = delete;
    SocksServer& operator=(const SocksServer&) = delete;

    // Starts the server on a free port and waits until it accepts connections. With a
    // user name it demands user/password authentication. Returns the port, 0 on failure
    // (see error()).
    uint16_t start(const std::string& user = {}, const std::string& password = {});
    void stop();

    uint16_t port() const { return port_; }
    const std::string& error() const { return error_; }

private:
    bool launch(uint16_t port, const std::string& user, const std::string& password);
    bool waitUntilListening(uint16_t port);

    pid_t pid_ = -1;
    uint16_t port_ = 0;
    std::string error_;
};

} // namespace korv::test

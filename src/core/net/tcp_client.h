#pragma once
// Blocking TCP client on POSIX sockets, optionally through a SOCKS5 proxy
// (RFC 1928, user/password RFC 1929, names resolved by the proxy).
// One thread uses a client; abort() may be called from any other thread and makes
// a blocked connect or receive return at once.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace korv::net {

enum class SocketError {
    None,
    ClosedByPeer, // the normal end of a whois reply
    TimedOut,     // no data within the receive time-out
    Aborted,      // abort() was called
    Other,        // refused, unreachable, name not found, proxy failure, ...
};

struct ProxySettings {
    std::string host; // empty: direct connection
    uint16_t port = 1080;
    std::string user; // empty: no authentication offered
    std::string password;
};

// "host", "host:port", "[v6]:port"; port falls back to defaultPort. False on a bad port.
bool SplitHostPort(std::string_view text, uint16_t defaultPort, std::string& host,
                   uint16_t& port);

class TcpClient {
public:
    TcpClient();
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    void setProxy(ProxySettings proxy) { proxy_ = std::move(proxy); }
    const ProxySettings& proxy() const { return proxy_; }
    void setConnectTimeoutMs(int ms) { connectTimeoutMs_ = ms; }

    // Connects directly or through the proxy. False: see lastError()/lastErrorText().
    bool connect(const std::string& host, uint16_t port);
    bool sendAll(std::string_view data);
    // Appends whatever arrives within timeoutMs to `out`. Returns true when data came;
    // false with ClosedByPeer, TimedOut, Aborted or Other in lastError().
    // Never lets `out` grow past maxTotal bytes: reaching it reports ClosedByPeer.
    bool receive(std::string& out, int timeoutMs, size_t maxTotal);
    void close();
    // Thread-safe; sticky until the next connect().
    void abort();

    SocketError lastError() const { return lastError_; }
    const std::string& lastErrorText() const { return lastErrorText_; }

private:
    // implementation-defined members
    ProxySettings proxy_;
    int connectTimeoutMs_ = 10000;
    SocketError lastError_ = SocketError::None;
    std::string lastErrorText_;
    std::mutex fdMutex_;
    int fd_ = -1;
    int wakePipe_[2] = {-1, -1};
    std::atomic<bool> aborted_{false};
};

} // namespace korv::net

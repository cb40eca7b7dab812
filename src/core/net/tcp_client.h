#pragma once
// Blocking TCP client on POSIX sockets, optionally through a SOCKS5 proxy
// (RFC 1928, user/password RFC 1929, names resolved by the proxy).
// One thread uses a client; abort() may be called from any other thread and makes
// a blocked connect, send or receive return at once.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

struct addrinfo;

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

// "host", "host:port", "[v6]:port"; a bare IPv6 address ("::1") is a host without port.
// The port falls back to defaultPort. False on a bad port (0, > 65535, not digits) or an
// empty host; the outputs are then left alone.
bool SplitHostPort(std::string_view text, uint16_t defaultPort, std::string& host, uint16_t& port);
// A host and nothing else: a DNS name (letters, digits, hyphens and underscores in dot-
// separated labels of up to 63 bytes, 253 in all, one final dot allowed) or an IPv6
// address. IPv4 addresses are DNS names to this test.
bool IsBareHost(std::string_view text);

class TcpClient {
public:
    using Clock = std::chrono::steady_clock;

    TcpClient();
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    void setProxy(ProxySettings proxy) { proxy_ = std::move(proxy); }
    const ProxySettings& proxy() const { return proxy_; }
    // Bounds the TCP connect (all addresses of the host together), each round trip of
    // the proxy handshake and each sendAll().
    void setConnectTimeoutMs(int ms) { connectTimeoutMs_ = ms; }
    // Ends every later wait (connect, handshake, send, receive) at `deadline` at the
    // latest, so that a peer trickling bytes cannot hold the client past it. A wait it
    // cuts short fails as that wait's own time-out does. Clock::time_point::max(): none.
    void setDeadline(Clock::time_point deadline) { deadline_ = deadline; }
    // Refuses targets on the user's own machine and networks (net/address_scope.h): a
    // direct connection skips every such address the name resolves to and fails when
    // none is left; through a proxy, which resolves names itself, a target that names
    // such an address literally is refused. The proxy itself is never refused.
    void setLocalNetworkRefused(bool refused) { localNetworkRefused_ = refused; }
    // The last successful direct connection went to such an address (through a proxy
    // the target's address is not known here: false).
    bool connectedToLocalNetwork() const { return connectedToLocalNetwork_; }

    // Connects directly or through the proxy. False: see lastError()/lastErrorText().
    // Name resolution (getaddrinfo) of a direct or proxy host cannot be interrupted.
    bool connect(const std::string& host, uint16_t port);
    bool sendAll(std::string_view data);
    // Appends whatever arrives within timeoutMs to `out`. Returns true when data came;
    // false with ClosedByPeer, TimedOut, Aborted or Other in lastError().
    // A reset connection counts as closed by the peer.
    // Never lets `out` grow past maxTotal bytes: once it holds maxTotal bytes, the next
    // call reports TimedOut without reading, as a reply cut short is no complete one.
    bool receive(std::string& out, int timeoutMs, size_t maxTotal);
    void close();
    // Thread-safe; sticky until resetAbort(): every later call fails with Aborted.
    void abort();
    // Makes the client usable again after an abort (owning thread).
    void resetAbort();

    SocketError lastError() const { return lastError_; }
    const std::string& lastErrorText() const { return lastErrorText_; }

private:
    enum class Wait { Ready, TimedOut, Aborted, Failed };
    struct ReadResult;

    enum class Peer { Target, Proxy };
    bool connectDirect(const std::string& host, uint16_t port, Peer peer);
    bool connectAddress(const addrinfo& address, Clock::time_point deadline, int& error);
    bool negotiateSocks5(const std::string& host, uint16_t port);
    bool socksExchange(std::string_view request, char* reply, size_t replyLength);
    bool socksReceive(char* buffer, size_t length, Clock::time_point deadline);
    bool sendWithin(std::string_view data, Clock::time_point deadline);
    ReadResult readSome(char* buffer, size_t length, Clock::time_point deadline);
    Wait waitFor(short events, Clock::time_point deadline);
    void replaceFd(int fd);
    void drainWakePipe();
    bool fail(SocketError error, std::string text);
    Clock::time_point connectDeadline() const;
    Clock::time_point bounded(Clock::time_point deadline) const;

    ProxySettings proxy_;
    int connectTimeoutMs_ = 10000;
    Clock::time_point deadline_ = Clock::time_point::max();
    bool localNetworkRefused_ = false;
    bool connectedToLocalNetwork_ = false;
    SocketError lastError_ = SocketError::None;
    std::string lastErrorText_;
    // Only the owning thread changes fd_ (under the mutex); abort() reads it under the
    // mutex so that it never shuts down a descriptor that was closed and reused.
    std::mutex fdMutex_;
    int fd_ = -1;
    // Written by abort() to wake a blocked poll; both ends are non-blocking.
    int wakePipe_[2] = {-1, -1};
    std::atomic<bool> aborted_{false};
};

} // namespace korv::net

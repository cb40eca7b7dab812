/*
 * Implements the blocking client on non-blocking sockets: every connect, send and read waits in
 * poll on the socket together with a wake-up pipe, so abort() from another thread can end any
 * wait. connect() resolves a name with getaddrinfo and tries its addresses in turn, or connects to
 * the proxy and runs the SOCKS5 handshake built by net/socks5.h. Deadlines come from the connect
 * or receive time-out and are all capped by setDeadline(). Every failure goes through fail(),
 * which records the kind and text that lastError() and lastErrorText() report.
 */
#include "net/tcp_client.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "net/address_scope.h"
#include "net/socks5.h"

namespace korv::net {

namespace {

constexpr size_t kReadChunk = 16384;

// strerror_r comes in a GNU flavour (returns the text) and a POSIX one (fills the buffer).
[[maybe_unused]] std::string StrerrorResult(const char* text, const char*) {
    return text;
}
[[maybe_unused]] std::string StrerrorResult(int rc, const char* buffer) {
    return rc == 0 ? buffer : "Unknown error";
}

std::string ErrnoText(int error) {
    char buffer[256] = {};
    return StrerrorResult(strerror_r(error, buffer, sizeof buffer), buffer);
}

// EINTR is treated like a full buffer: the caller waits in poll and tries again.
bool WouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

} // namespace

// bytes is set only for Data and error only for Failed.
struct TcpClient::ReadResult {
    enum Kind { Data, Closed, Reset, TimedOut, Aborted, Failed } kind;
    size_t bytes = 0;
    int error = 0;
};

TcpClient::TcpClient() {
    // Without the pipe abort() still works through shutdown(), only less promptly.
    if (pipe2(wakePipe_, O_NONBLOCK | O_CLOEXEC) != 0) wakePipe_[0] = wakePipe_[1] = -1;
}

TcpClient::~TcpClient() {
    // The socket is closed under fdMutex_ before the pipe ends are.
    close();
    for (int& end : wakePipe_) {
        if (end >= 0) ::close(end);
        end = -1;
    }
}

void TcpClient::close() {
    // Closing means replacing the descriptor with -1 under fdMutex_, so abort() never shuts down a
    // stale one.
    replaceFd(-1);
}

void TcpClient::resetAbort() {
    // Drain before clearing the flag: an abort() racing with this keeps either its flag
    // or its wake-up byte, and a stale byte alone only costs one extra poll round.
    drainWakePipe();
    aborted_ = false;
}

void TcpClient::abort() {
    // The flag first: a waiter that wakes up checks it to tell an abort from data.
    aborted_ = true;
    if (wakePipe_[1] >= 0) {
        const char byte = 1;
        // A full pipe already wakes every waiter, so a failed write loses nothing.
        [[maybe_unused]] const ssize_t written = ::write(wakePipe_[1], &byte, 1);
    }
    std::lock_guard lock(fdMutex_);
    // shutdown() also wakes a blocked poll or recv when the pipe could not be made.
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

bool TcpClient::connect(const std::string& host, uint16_t port) {
    // Any earlier socket is dropped and the error and local-network flag reset, so nothing reports
    // a previous connection.
    close();
    lastError_ = SocketError::None;
    lastErrorText_.clear();
    connectedToLocalNetwork_ = false;
    // An abort that came before this call still counts: a worker stopped just before
    // it connects must not run a whole query.
    if (aborted_) return fail(SocketError::Aborted, "Aborted");

    bool connected = false;
    if (proxy_.host.empty()) {
        connected = connectDirect(host, port, Peer::Target);
    } else if (localNetworkRefused_ && NamesLocalNetwork(host)) {
        return fail(SocketError::Other, "Refused: " + host + " is on a local network");
    } else {
        connected =
            connectDirect(proxy_.host, proxy_.port, Peer::Proxy) && negotiateSocks5(host, port);
    }
    // An abort that lands after the last wait still discards the connection, so an aborted caller
    // never gets true.
    if (connected && !aborted_) return true;
    close();
    if (aborted_) return fail(SocketError::Aborted, "Aborted");
    // connectDirect() or negotiateSocks5() has already recorded why.
    return false;
}

bool TcpClient::connectDirect(const std::string& host, uint16_t port, Peer peer) {
    const std::string errorPrefix = peer == Peer::Proxy ? "SOCKS5 proxy: " : "";
    // The proxy's addresses are never filtered; only the target's are.
    const bool refuseLocal = peer == Peer::Target && localNetworkRefused_;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICSERV: the service is the port number as text, never a service name.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* addresses = nullptr;
    const std::string service = std::to_string(port);
    if (host.empty() || getaddrinfo(host.c_str(), service.c_str(), &hints, &addresses) != 0) {
        return fail(SocketError::Other, errorPrefix + "Host not found: " + host);
    }

    // One deadline for all addresses together, so a name with many unreachable addresses cannot
    // multiply the time-out.
    const Clock::time_point deadline = connectDeadline();
    int error = ECONNREFUSED;
    bool connected = false, tried = false;
    for (const addrinfo* address = addresses; address && !connected; address = address->ai_next) {
        const bool local = IsLocalNetworkAddress(*address->ai_addr);
        if (refuseLocal && local) continue;
        tried = true;
        connected = connectAddress(*address, deadline, error);
        if (connected && peer == Peer::Target) connectedToLocalNetwork_ = local;
        // A time-out means the shared deadline has passed, so later addresses would fail at once.
        if (error == ETIMEDOUT || aborted_) break;
    }
    freeaddrinfo(addresses);
    if (connected) return true;
    if (aborted_) return fail(SocketError::Aborted, "Aborted");
    // No address tried means every one was skipped as local.
    if (!tried) return fail(SocketError::Other, "Refused: " + host + " is on a local network");
    if (error == ETIMEDOUT) return fail(SocketError::Other, errorPrefix + "Connection timed out");
    return fail(SocketError::Other, errorPrefix + ErrnoText(error));
}

// Tries one address with a non-blocking connect; on failure closes the socket and leaves
// the reason in `error` (ETIMEDOUT once the deadline has passed).
bool TcpClient::connectAddress(const addrinfo& address, Clock::time_point deadline, int& error) {
    // SOCK_NONBLOCK lets the connect wait in poll, where abort() and the deadline can end it.
    const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                            address.ai_protocol);
    if (fd < 0) {
        error = errno;
        return false;
    }
    // The socket is published before connect so that abort() can shut it down mid-connect; this
    // also closes the socket of an earlier address.
    replaceFd(fd);
    if (::connect(fd, address.ai_addr, address.ai_addrlen) == 0) return true;
    error = errno;
    if (error == EINPROGRESS || error == EINTR) {
        switch (waitFor(POLLOUT, deadline)) {
        case Wait::Ready: {
            socklen_t length = sizeof error;
            // Once the socket is writable, SO_ERROR holds the connect's outcome; 0 means
            // connected.
            if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
            if (error == 0) return true;
            break;
        }
        case Wait::TimedOut:
            error = ETIMEDOUT;
            break;
        case Wait::Aborted:
            error = ECANCELED;
            break;
        case Wait::Failed:
            error = errno;
            break;
        }
    }
    close();
    return false;
}

bool TcpClient::negotiateSocks5(const std::string& host, uint16_t port) {
    // User/password is offered only when a user name is set; a proxy that picks it anyway is
    // refused below as choosing a method not offered.
    const bool offerUserPassword = !proxy_.user.empty();
    std::array<char, 2> choice{};
    if (!socksExchange(socks5::Greeting(offerUserPassword), choice.data(), choice.size())) {
        return false;
    }
    // The reply is VER and the chosen METHOD.
    const auto method = static_cast<uint8_t>(choice[1]);
    if (choice[0] != socks5::kVersion) {
        return fail(SocketError::Other, "SOCKS5: invalid reply from proxy");
    }
    if (method == socks5::kMethodUserPassword && offerUserPassword) {
        std::string request;
        if (!socks5::UserPasswordRequest(proxy_.user, proxy_.password, request)) {
            return fail(SocketError::Other, "SOCKS5: user name or password too long");
        }
        // Only the status byte counts; proxies disagree on the version byte of this reply.
        std::array<char, 2> status{};
        if (!socksExchange(request, status.data(), status.size())) return false;
        if (status[1] != 0) return fail(SocketError::Other, "SOCKS5: authentication failed");
    } else if (method == socks5::kMethodNoneAcceptable) {
        return fail(SocketError::Other, "SOCKS5: no acceptable authentication method");
    } else if (method != socks5::kMethodNoAuth) {
        return fail(SocketError::Other, "SOCKS5: proxy chose an authentication method not offered");
    }

    std::string request;
    if (!socks5::ConnectRequest(host, port, request)) {
        return fail(SocketError::Other, "SOCKS5: invalid host name: " + host);
    }
    std::array<char, socks5::kReplyHeaderSize> header{};
    if (!socksExchange(request, header.data(), header.size())) return false;
    if (header[0] != socks5::kVersion) {
        return fail(SocketError::Other, "SOCKS5: invalid reply from proxy");
    }
    if (header[1] != 0)
        return fail(SocketError::Other, socks5::ReplyText(static_cast<uint8_t>(header[1])));

    // The bound address must be read to its end, or its bytes would start the reply.
    const Clock::time_point deadline = connectDeadline();
    // header[3] is ATYP: IPv4 needs 4 more address bytes, IPv6 16, and a name its length byte
    // first.
    int addressLength = socks5::BoundAddressLength(static_cast<uint8_t>(header[3]));
    if (addressLength < 0) return fail(SocketError::Other, "SOCKS5: invalid reply from proxy");
    if (addressLength == 0) {
        char nameLength = 0;
        if (!socksReceive(&nameLength, 1, deadline)) return false;
        addressLength = static_cast<uint8_t>(nameLength);
    }
    // Room for the longest name, 255 bytes, plus the two port bytes; an IPv4 reply reads 4 + 2 =
    // 6.
    std::array<char, 255 + 2> boundAddress{};
    return socksReceive(boundAddress.data(), static_cast<size_t>(addressLength) + 2, deadline);
}

// One round trip of the handshake, with a fresh connect time-out: the CONNECT reply
// waits for the proxy's own connection to the target.
bool TcpClient::socksExchange(std::string_view request, char* reply, size_t replyLength) {
    const Clock::time_point deadline = connectDeadline();
    return sendWithin(request, deadline) && socksReceive(reply, replyLength, deadline);
}

bool TcpClient::socksReceive(char* buffer, size_t length, Clock::time_point deadline) {
    size_t received = 0;
    // Reads until exactly length bytes have come, as one reply may arrive in pieces.
    while (received < length) {
        const ReadResult result = readSome(buffer + received, length - received, deadline);
        switch (result.kind) {
        case ReadResult::Data:
            received += result.bytes;
            break;
        case ReadResult::Closed:
        case ReadResult::Reset:
            // Mid-handshake, an orderly close and a reset both mean the proxy gave up.
            return fail(SocketError::Other, "SOCKS5: proxy closed the connection");
        case ReadResult::TimedOut:
            return fail(SocketError::Other, "SOCKS5: proxy did not answer in time");
        case ReadResult::Aborted:
            return fail(SocketError::Aborted, "Aborted");
        case ReadResult::Failed:
            return fail(SocketError::Other, "SOCKS5: " + ErrnoText(result.error));
        }
    }
    return true;
}

bool TcpClient::sendAll(std::string_view data) {
    if (aborted_) return fail(SocketError::Aborted, "Aborted");
    if (fd_ < 0) return fail(SocketError::Other, "Not connected");
    // Each call gets a fresh connect time-out, capped by the overall deadline.
    if (!sendWithin(data, connectDeadline())) return false;
    // A success clears the error of an earlier call.
    lastError_ = SocketError::None;
    lastErrorText_.clear();
    return true;
}

bool TcpClient::sendWithin(std::string_view data, Clock::time_point deadline) {
    while (!data.empty()) {
        // MSG_NOSIGNAL turns a write to a closed peer into EPIPE instead of SIGPIPE.
        const ssize_t sent = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            // A partial send keeps the rest for the next round.
            data.remove_prefix(static_cast<size_t>(sent));
            continue;
        }
        const int error = errno;
        if (aborted_) return fail(SocketError::Aborted, "Aborted");
        if (!WouldBlock(error)) return fail(SocketError::Other, ErrnoText(error));
        switch (waitFor(POLLOUT, deadline)) {
        case Wait::Ready:
            break;
        case Wait::TimedOut:
            return fail(SocketError::Other, "Send timed out");
        case Wait::Aborted:
            return fail(SocketError::Aborted, "Aborted");
        case Wait::Failed:
            return fail(SocketError::Other, ErrnoText(errno));
        }
    }
    return true;
}

bool TcpClient::receive(std::string& out, int timeoutMs, size_t maxTotal) {
    if (aborted_) return fail(SocketError::Aborted, "Aborted");
    if (fd_ < 0) return fail(SocketError::Other, "Not connected");
    if (out.size() >= maxTotal) return fail(SocketError::TimedOut, "Reply size limit reached");

    std::array<char, kReadChunk> buffer;
    // room keeps out within maxTotal: with maxTotal 20000 and 10000 bytes held, at most 10000 are
    // read, not 16384.
    const size_t room = std::min(buffer.size(), maxTotal - out.size());
    const ReadResult result =
        readSome(buffer.data(), room, bounded(Clock::now() + std::chrono::milliseconds(timeoutMs)));
    switch (result.kind) {
    case ReadResult::Data:
        out.append(buffer.data(), result.bytes);
        lastError_ = SocketError::None;
        lastErrorText_.clear();
        return true;
    case ReadResult::Closed:
        return fail(SocketError::ClosedByPeer, "Connection closed by peer");
    case ReadResult::Reset:
        return fail(SocketError::ClosedByPeer, "Connection reset by peer");
    case ReadResult::TimedOut:
        return fail(SocketError::TimedOut, "Receive timed out");
    case ReadResult::Aborted:
        return fail(SocketError::Aborted, "Aborted");
    case ReadResult::Failed:
        break;
    }
    return fail(SocketError::Other, ErrnoText(result.error));
}

TcpClient::ReadResult TcpClient::readSome(char* buffer, size_t length, Clock::time_point deadline) {
    for (;;) {
        switch (waitFor(POLLIN, deadline)) {
        case Wait::Ready:
            break;
        case Wait::TimedOut:
            return {ReadResult::TimedOut};
        case Wait::Aborted:
            return {ReadResult::Aborted};
        case Wait::Failed:
            return {ReadResult::Failed, 0, errno};
        }
        const ssize_t received = ::recv(fd_, buffer, length, 0);
        const int error = errno;
        if (received > 0) return {ReadResult::Data, static_cast<size_t>(received)};
        // abort() shuts the socket down, which looks like an orderly close from here.
        if (aborted_) return {ReadResult::Aborted};
        if (received == 0) return {ReadResult::Closed};
        // ECONNRESET is reported apart so receive() can count it as a close by the peer.
        if (error == ECONNRESET) return {ReadResult::Reset};
        // A recv that would block or was interrupted goes back to waiting in poll.
        if (!WouldBlock(error)) return {ReadResult::Failed, 0, error};
    }
}

// Waits until the socket is ready for `events`, the deadline passes or abort() is called.
TcpClient::Wait TcpClient::waitFor(short events, Clock::time_point deadline) {
    for (;;) {
        if (aborted_) return Wait::Aborted;
        // Rounding up keeps poll from spinning with a 0 ms time-out when under a millisecond is
        // left: 0.4 ms becomes 1 ms.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        const int timeoutMs = static_cast<int>(std::max<int64_t>(0, left.count()));
        // The second entry watches the wake-up pipe; poll ignores an entry whose descriptor is -1.
        pollfd fds[2] = {{fd_, events, 0}, {wakePipe_[0], POLLIN, 0}};
        const int ready = ::poll(fds, 2, timeoutMs);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return Wait::Failed;
        }
        // The flag is checked again after poll, so an abort wins over readiness of the socket.
        if (aborted_) return Wait::Aborted;
        // Any revents counts as ready, errors and hang-up included, which the following send, recv
        // or SO_ERROR then reports.
        if (fds[0].revents != 0) return Wait::Ready;
        // A wake-up byte without the flag is left over from an abort before connect().
        if (fds[1].revents != 0) drainWakePipe();
        // A poll that returned without the deadline passed, such as one woken by the pipe, waits
        // again.
        if (ready == 0 && Clock::now() >= deadline) return Wait::TimedOut;
    }
}

void TcpClient::replaceFd(int fd) {
    std::lock_guard lock(fdMutex_);
    // Runs under fdMutex_, so abort() sees either the old open descriptor or the new one, never a
    // closed one.
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

void TcpClient::drainWakePipe() {
    if (wakePipe_[0] < 0) return;
    char bytes[64];
    // The read end is non-blocking, so the loop ends at the first empty read.
    while (::read(wakePipe_[0], bytes, sizeof bytes) > 0) {
    }
}

// Always false, so callers can write return fail(...).
bool TcpClient::fail(SocketError error, std::string text) {
    lastError_ = error;
    lastErrorText_ = std::move(text);
    return false;
}

TcpClient::Clock::time_point TcpClient::connectDeadline() const {
    return bounded(Clock::now() + std::chrono::milliseconds(connectTimeoutMs_));
}

TcpClient::Clock::time_point TcpClient::bounded(Clock::time_point deadline) const {
    // deadline_ defaults to time_point::max(), which leaves every deadline as it is.
    return std::min(deadline, deadline_);
}

} // namespace korv::net

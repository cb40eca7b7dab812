#include "server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "query_name.h"

namespace korv::fakewhois {

namespace {

// Ids stored in epoll_event.data.u64 and in Timer.connectionId; connections start at 2 so they
// never clash with the listener (0) or the signalfd (1).
constexpr std::uint64_t kListenerId = 0;
constexpr std::uint64_t kSignalId = 1;
constexpr std::uint64_t kFirstConnectionId = 2;
// Caps both the receive buffer and the stored query; input that reaches this size without a
// newline is answered as it stands.
constexpr std::size_t kMaxQueryLine = 4096;
constexpr double kAcceptPauseMs = 50;
// Bytes read from a closing connection so that unread input does not turn our
// orderly close into a reset that could destroy the reply at the client.
constexpr std::size_t kMaxDrainBytes = 64 * 1024;

// Timers use the steady clock so wall-clock jumps cannot fire or stall them.
double SteadyMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Wall-clock time, used only for the logged record.
double EpochMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

// Reads errno when it is called, so it must come straight after the failing call.
[[noreturn]] void ThrowSystemError(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Adds CRLF unless the text already ends in '\n': "limit reached" becomes "limit reached\r\n", and
// an empty text becomes just "\r\n".
std::string WithLineEnd(std::string text) {
    if (text.empty() || text.back() != '\n') text += "\r\n";
    return text;
}

// Discards input without blocking and stops at EOF, at would-block or on an error; because the
// check runs before each 4096-byte read, up to 4095 bytes past kMaxDrainBytes may be read.
void DrainInput(int fd) {
    char buffer[4096];
    std::size_t total = 0;
    while (total < kMaxDrainBytes) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            total += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
}

} // namespace

// replies_ and limiter_ read the member options_, not the moved-from parameter, which works
// because options_ is declared before them.
Server::Server(Options options, Rules rules, QueryLog& log)
    : options_(std::move(options)), rules_(std::move(rules)), replies_(options_.repliesDir),
      limiter_(options_.limit, options_.periodMs), log_(log), nextId_(kFirstConnectionId) {}

// Each descriptor still at -1 was never opened and is skipped.
Server::~Server() {
    for (auto& [id, connection] : connections_)
        ::close(connection.fd);
    for (int fd : {listenFd_, signalFd_, epollFd_})
        if (fd >= 0) ::close(fd);
}

int Server::open() {
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) ThrowSystemError("socket");
    // A refusing server must really own its port, so only a listening one allows reuse
    // (which lets a test restart a server on the port it had a moment ago).
    if (!options_.refuse) {
        const int on = 1;
        setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a port, which getsockname below reads back and open() returns.
    address.sin_port = htons(static_cast<std::uint16_t>(options_.port));
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        ThrowSystemError("cannot bind 127.0.0.1:" + std::to_string(options_.port));
    // Bound but not listening: the kernel answers every connection attempt with a reset.
    if (!options_.refuse && listen(listenFd_, SOMAXCONN) != 0) ThrowSystemError("listen");
    socklen_t length = sizeof address;
    if (getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        ThrowSystemError("getsockname");

    epollFd_ = epoll_create1(EPOLL_CLOEXEC);
    if (epollFd_ < 0) ThrowSystemError("epoll_create1");
    // A refusing server registers only the signalfd, so run() then serves nothing but signals.
    if (!options_.refuse) watch(listenFd_, kListenerId, EPOLLIN);

    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&signals, signal);
    // The signalfd only receives these signals if the caller has blocked them beforehand.
    signalFd_ = signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
    if (signalFd_ < 0) ThrowSystemError("signalfd");
    watch(signalFd_, kSignalId, EPOLLIN);
    return ntohs(address.sin_port);
}

void Server::run() {
    epoll_event events[256];
    while (!stopping_) {
        // A time-out of -1 blocks until an event arrives, because no timer is pending.
        const int count = epoll_wait(epollFd_, events, std::size(events), nextTimeoutMs());
        if (count < 0) {
            if (errno == EINTR) continue;
            ThrowSystemError("epoll_wait");
        }
        // Once a stop signal is handled, the rest of this batch is left unhandled.
        for (int i = 0; i < count && !stopping_; ++i) {
            const std::uint64_t id = events[i].data.u64;
            if (id == kListenerId)
                acceptClients();
            else if (id == kSignalId)
                handleSignals();
            else
                onConnectionEvent(id, events[i].events);
        }
        // Runs after every wake-up, including a pure time-out that returned count 0.
        runDueTimers();
    }
}

void Server::watch(int fd, std::uint64_t id, std::uint32_t events) {
    epoll_event event{};
    event.events = events;
    event.data.u64 = id;
    if (epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event) != 0) ThrowSystemError("epoll_ctl");
}

// Unlike watch, failures are ignored; an event mask of 0 still gets EPOLLERR and EPOLLHUP from the
// kernel.
void Server::setInterest(int fd, std::uint64_t id, std::uint32_t events) {
    epoll_event event{};
    event.events = events;
    event.data.u64 = id;
    epoll_ctl(epollFd_, EPOLL_CTL_MOD, fd, &event);
}

// The serial increment makes any earlier timer of this connection stale, so each connection has at
// most one live timer.
void Server::startTimer(Connection& connection, std::uint64_t id, double delayMs) {
    timers_.push(Timer{SteadyMs() + delayMs, id, ++connection.timerSerial});
}

// Stale timers are popped here so they cannot shorten the wait. Listener timers are never stale.
// The wait is rounded up so the loop does not wake early and then wait again: due in 12.3 ms gives
// 13. It is capped at 60 s.
int Server::nextTimeoutMs() {
    while (!timers_.empty()) {
        const Timer& next = timers_.top();
        if (next.connectionId != kListenerId) {
            auto found = connections_.find(next.connectionId);
            if (found == connections_.end() || found->second.timerSerial != next.serial) {
                timers_.pop();
                continue;
            }
        }
        const double wait = std::ceil(next.dueMs - SteadyMs());
        return static_cast<int>(std::clamp(wait, 0.0, 60000.0));
    }
    return -1;
}

void Server::runDueTimers() {
    const double now = SteadyMs();
    while (!timers_.empty() && timers_.top().dueMs <= now && !stopping_) {
        // Copied because pop() invalidates the reference returned by top().
        const Timer timer = timers_.top();
        timers_.pop();
        // The accept pause has ended, so the listener is watched again.
        if (timer.connectionId == kListenerId) {
            setInterest(listenFd_, kListenerId, EPOLLIN);
            continue;
        }
        auto found = connections_.find(timer.connectionId);
        if (found != connections_.end() && found->second.timerSerial == timer.serial)
            onTimer(timer.connectionId);
    }
}

void Server::onTimer(std::uint64_t id) {
    // Callers have already checked that the connection exists and that the serial matches.
    Connection& connection = connections_.at(id);
    switch (connection.phase) {
    case Phase::ReadingQuery:
        dropConnection(id); // no query line in time
        break;
    case Phase::Waiting:
        performAction(id);
        break;
    case Phase::Pausing:
        sendNextChunk(id);
        break;
    case Phase::Sending:
    // Sending waits on EPOLLOUT, not on a timer, and a hanging connection's timers were made
    // stale.
    case Phase::Hanging:
        break;
    }
}

void Server::acceptClients() {
    for (;;) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        const int fd = accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &length,
                               SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // A client that gave up before accept is skipped and the loop goes on accepting.
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                pauseAccepting();
            return;
        }
        // Chunked replies must leave at the moment they are due, not after an ACK.
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);

        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
        // Ids only grow and are never reused, so a stale timer can never reach a newer connection.
        const std::uint64_t id = nextId_++;
        Connection& connection = connections_[id];
        connection.fd = fd;
        connection.address = text;
        connection.client = connection.address + ":" + std::to_string(ntohs(peer.sin_port));
        watch(fd, id, EPOLLIN | EPOLLRDHUP);
        // The read time-out starts at accept.
        startTimer(connection, id, options_.readTimeoutMs);
    }
}

// Out of descriptors: the listener would report the waiting client again at once, so
// stop looking at it until some connections have ended.
void Server::pauseAccepting() {
    std::fprintf(stderr, "fakewhois: accept: %s; pausing\n", std::strerror(errno));
    setInterest(listenFd_, kListenerId, 0);
    // Serial 0 is harmless here because nextTimeoutMs and runDueTimers do not check serials of
    // listener timers.
    timers_.push(Timer{SteadyMs() + kAcceptPauseMs, kListenerId, 0});
}

void Server::handleSignals() {
    signalfd_siginfo info{};
    // Reads every pending signal; the non-blocking read fails once none is left.
    while (read(signalFd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        if (info.ssi_signo == SIGHUP)
            reloadRules();
        else
            stopping_ = true;
    }
}

// Connections already answered keep the Behaviour copied in answerQuery; only later queries see
// reloaded rules.
void Server::reloadRules() {
    if (options_.rulesFile.empty()) return;
    try {
        rules_ = Rules::load(options_.rulesFile);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fakewhois: keeping the previous rules: %s\n", error.what());
    }
}

void Server::onConnectionEvent(std::uint64_t id, std::uint32_t events) {
    auto found = connections_.find(id);
    // The connection may already have been dropped earlier in the same batch of events.
    if (found == connections_.end()) return;
    if (events & (EPOLLERR | EPOLLHUP)) {
        dropConnection(id);
        return;
    }
    switch (found->second.phase) {
    case Phase::ReadingQuery:
        readQuery(id);
        break;
    case Phase::Sending:
        continueSending(id);
        break;
    case Phase::Hanging:
        watchHangingClient(id);
        break;
    case Phase::Waiting:
    case Phase::Pausing:
        break;
    }
}

void Server::readQuery(std::uint64_t id) {
    Connection& connection = connections_.at(id);
    char buffer[kMaxQueryLine];
    for (;;) {
        // room keeps input within kMaxQueryLine: with 4000 bytes buffered, at most 96 more are
        // read.
        const std::size_t room = kMaxQueryLine - connection.input.size();
        const ssize_t n = recv(connection.fd, buffer, room, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Would-block leaves the connection waiting, with its read time-out still pending.
            if (errno != EAGAIN && errno != EWOULDBLOCK) dropConnection(id);
            return;
        }
        if (n == 0) {
            // A client that shuts down its side after an unterminated line still asked.
            if (connection.input.empty())
                dropConnection(id);
            else
                answerQuery(id, std::string(connection.input));
            return;
        }
        // Only the new bytes are searched, because the earlier ones held no newline.
        const std::size_t searchFrom = connection.input.size();
        connection.input.append(buffer, static_cast<std::size_t>(n));
        const std::size_t lineEnd = connection.input.find('\n', searchFrom);
        if (lineEnd != std::string::npos) {
            std::string line = connection.input.substr(0, lineEnd);
            // "example.ru\r\n" yields "example.ru". Anything after the newline is discarded when
            // answerQuery clears input.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            answerQuery(id, line);
            return;
        }
        if (connection.input.size() >= kMaxQueryLine) {
            answerQuery(id, std::string(connection.input)); // overlong: the first 4 KiB
            return;
        }
    }
}

void Server::answerQuery(std::uint64_t id, const std::string& line) {
    Connection& connection = connections_.at(id);
    QueryRecord record;
    record.epochMs = EpochMs();
    record.client = connection.client;
    record.line = line;
    record.name = ReduceQueryLine(line);
    connection.input.clear();
    // A limited client keeps the name's delay and chunking settings; only the action and the
    // output are replaced.
    connection.behaviour = rules_.behaviourFor(record.name, options_.behaviour);

    if (!limiter_.admit(connection.address, SteadyMs())) {
        // Past the limit the server only says so; the name's own behaviour is not used.
        record.action = "limited";
        connection.output = WithLineEnd(options_.limitText);
        connection.behaviour.action = Action::Reply;
    } else if (connection.behaviour.action != Action::Reply) {
        record.action = ActionName(connection.behaviour.action);
    } else if (connection.behaviour.reply) {
        record.action = "reply";
        connection.output = *connection.behaviour.reply;
    } else {
        Reply reply = replies_.lookup(record.name);
        record.action = reply.isDefault ? "default" : "reply";
        record.file = reply.file;
        connection.output = std::move(reply.text);
    }
    // The query is logged before any action, so closed, reset and hanging queries are recorded
    // too.
    log_.write(record);

    if (connection.behaviour.action == Action::Hang) {
        connection.phase = Phase::Hanging;
        // A hanging connection gets no timer at all.
        ++connection.timerSerial; // the read time-out no longer applies
        setInterest(connection.fd, id, EPOLLIN | EPOLLRDHUP);
        return;
    }
    connection.phase = Phase::Waiting;
    setInterest(connection.fd, id, 0); // errors and hang-ups are still reported
    // A delay of zero or less acts at once, and bumping the serial cancels the read time-out that
    // would otherwise still fire.
    if (connection.behaviour.delayMs > 0) {
        startTimer(connection, id, connection.behaviour.delayMs);
    } else {
        ++connection.timerSerial;
        performAction(id);
    }
}

void Server::performAction(std::uint64_t id) {
    Connection& connection = connections_.at(id);
    switch (connection.behaviour.action) {
    case Action::Reply:
        connection.sent = 0;
        sendNextChunk(id);
        break;
    case Action::Close:
        closeGracefully(id);
        break;
    case Action::Reset:
        resetConnection(id);
        break;
    case Action::Hang:
        break;
    }
}

// With chunkBytes 20 and a 50-byte reply, chunkEnd becomes 20, then 40, then 50, with a Pausing
// timer between chunks; 0 sends the whole reply at once.
void Server::sendNextChunk(std::uint64_t id) {
    Connection& connection = connections_.at(id);
    const std::size_t chunk = connection.behaviour.chunkBytes;
    connection.chunkEnd = chunk == 0 ? connection.output.size()
                                     : std::min(connection.output.size(), connection.sent + chunk);
    connection.phase = Phase::Sending;
    continueSending(id);
}

void Server::continueSending(std::uint64_t id) {
    Connection& connection = connections_.at(id);
    // An empty output skips this loop and closes at once.
    while (connection.sent < connection.chunkEnd) {
        // MSG_NOSIGNAL makes a vanished client give an error here instead of raising SIGPIPE.
        const ssize_t n = send(connection.fd, connection.output.data() + connection.sent,
                               connection.chunkEnd - connection.sent, MSG_NOSIGNAL);
        if (n >= 0) {
            connection.sent += static_cast<std::size_t>(n);
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // When the socket becomes writable, onConnectionEvent sees the Sending phase and calls
            // back in.
            setInterest(connection.fd, id, EPOLLOUT);
            return;
        } else if (errno != EINTR) {
            dropConnection(id); // the client went away
            return;
        }
    }
    if (connection.sent >= connection.output.size()) {
        closeGracefully(id);
        return;
    }
    connection.phase = Phase::Pausing;
    setInterest(connection.fd, id, 0);
    // A pause of 0 sends the next chunk on the next pass of the loop.
    startTimer(connection, id, connection.behaviour.chunkPauseMs);
}

// A hanging connection ends only when the client closes it (a client that merely
// shuts down its sending side is taken as gone as well).
void Server::watchHangingClient(std::uint64_t id) {
    Connection& connection = connections_.at(id);
    char buffer[4096];
    for (;;) {
        const ssize_t n = recv(connection.fd, buffer, sizeof buffer, 0);
        if (n > 0) continue;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        dropConnection(id);
        return;
    }
}

void Server::closeGracefully(std::uint64_t id) {
    // Draining first lets close send a FIN rather than a reset, so the reply is not destroyed at
    // the client.
    DrainInput(connections_.at(id).fd);
    dropConnection(id);
}

void Server::resetConnection(std::uint64_t id) {
    // Lingering switched on with a zero time makes the close that follows send a reset.
    const linger abortive{1, 0};
    setsockopt(connections_.at(id).fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    dropConnection(id);
}

// Can be called more than once for the same id. Erasing invalidates every Connection reference, so
// each caller returns right after calling it.
void Server::dropConnection(std::uint64_t id) {
    auto found = connections_.find(id);
    if (found == connections_.end()) return;
    ::close(found->second.fd);
    connections_.erase(found);
}

} // namespace korv::fakewhois

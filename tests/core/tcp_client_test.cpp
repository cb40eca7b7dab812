/*
 * Exercises TcpClient against real sockets on the loopback interface. A LoopbackServer thread
 * accepts connections and hands each to a handler lambda, so each test scripts the peer's side
 * while the client runs in the test thread. Direct connects, replies read until the peer closes,
 * timeouts, size caps and a whole-exchange deadline come first. Then come abort() from a second
 * thread, SOCKS5 through a SocksServer helper and through a scripted handler that checks the
 * request bytes, and finally the host-port parser, the bare-host check and the refusal of
 * local-network targets.
 */
#include "net/tcp_client.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/socks_server.h"

namespace korv::net {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kPatientMs = 10000; // for waits that are not what a test is about
// One mebibyte is above every reply these tests build, so size never ends a receive unless a test
// passes its own cap.
constexpr size_t kNoCap = 1 << 20;

sockaddr_in LoopbackAddress(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 asks the kernel for any free port; LocalPort reads back which one was bound.
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

uint16_t LocalPort(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    // The result of getsockname is not checked; on failure the zeroed address yields port 0.
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// Bytes from a blocking socket; shorter when the peer closes or the read times out.
std::string ReadExactly(int fd, size_t count) {
    std::string bytes(count, '\0');
    size_t got = 0;
    while (got < count) {
        const ssize_t n = ::recv(fd, bytes.data() + got, count - got, 0);
        // Zero means the peer closed; a negative value is an error or the SO_RCVTIMEO timeout the
        // server sets. Either way, the bytes gathered so far are returned.
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

std::string ReadLine(int fd) {
    std::string line;
    // Reads one byte at a time so nothing past the CRLF is taken from the socket. If the peer
    // closes first, the partial line is returned.
    while (!line.ends_with("\r\n")) {
        const std::string byte = ReadExactly(fd, 1);
        if (byte.empty()) break;
        line += byte;
    }
    return line;
}

void WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // MSG_NOSIGNAL keeps a send to a closed peer from raising SIGPIPE and killing the test
        // process. A failed send just drops the rest.
        const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n <= 0) return;
        data.remove_prefix(static_cast<size_t>(n));
    }
}

// Accepts connections on 127.0.0.1, one after another, and hands each to the handler.
// A handler that returns true keeps its connection open until the server stops.
class LoopbackServer {
public:
    using Handler = std::function<bool(int fd)>;

    explicit LoopbackServer(Handler handler) : handler_(std::move(handler)) {
        listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = LoopbackAddress(0);
        if (::bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listenFd_, 16) != 0 || ::pipe2(stopPipe_, O_CLOEXEC) != 0) {
            // A setup failure is reported but does not stop construction, so the thread still
            // starts.
            ADD_FAILURE() << "cannot set up the loopback server";
        }
        port_ = LocalPort(listenFd_);
        // The thread starts last, once the listening socket and the stop pipe it polls both exist.
        thread_ = std::thread([this] { run(); });
    }
    ~LoopbackServer() {
        // stop() must come before the closes, because the thread polls these descriptors until it
        // is joined.
        stop();
        ::close(listenFd_);
        ::close(stopPipe_[0]);
        ::close(stopPipe_[1]);
    }

    uint16_t port() const { return port_; }

    // Joins the server thread, so what the handlers recorded may be read afterwards.
    void stop() {
        // A second call, such as the destructor's after an explicit stop, finds the thread already
        // joined and does nothing.
        if (!thread_.joinable()) return;
        const char byte = 1;
        // One byte in the pipe wakes the poll in run(), which then returns. A handler still
        // serving a connection delays the join until it returns.
        [[maybe_unused]] ssize_t written = ::write(stopPipe_[1], &byte, 1);
        thread_.join();
        // Kept connections are closed only after the join, so the server thread no longer touches
        // keptOpen_.
        for (int fd : keptOpen_)
            ::close(fd);
        keptOpen_.clear();
    }

private:
    void run() {
        for (;;) {
            pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
            // A poll error or any activity on the stop pipe ends the loop, even when a client is
            // waiting too. The infinite timeout is fine because only the pipe or a client can wake
            // it.
            if (::poll(fds, 2, -1) < 0 || fds[1].revents != 0) return;
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            // A failed accept is skipped and the loop polls again.
            if (fd < 0) continue;
            // A handler waiting for a client that never writes must not hang the test.
            const timeval patience{10, 0};
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
            // The handler runs on the server thread, so connections are served strictly one after
            // another.
            if (handler_(fd)) {
                keptOpen_.push_back(fd);
            } else {
                ::close(fd);
            }
        }
    }

    Handler handler_;
    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    uint16_t port_ = 0;
    // Written only by the server thread; the test thread reads it only inside stop(), after the
    // join.
    std::vector<int> keptOpen_;
    std::thread thread_;
};

// Keeps the connection open without reading or writing, for a peer that never answers.
bool KeepSilent(int) {
    return true;
}

// Reads one query line, answers with `reply` and closes.
LoopbackServer::Handler Answer(std::string reply, std::string* query = nullptr) {
    // The query pointer is written on the server thread, so it is read only after stop() has
    // joined it, as ReadsReplyUntilPeerCloses does.
    return [reply = std::move(reply), query](int fd) {
        const std::string line = ReadLine(fd);
        if (query) *query = line;
        WriteAll(fd, reply);
        return false;
    };
}

// A port on 127.0.0.1 that is bound but not listening: connecting to it is refused.
class RefusingPort {
public:
    RefusingPort() {
        // The port stays bound for the object's whole life, so nothing else can start listening on
        // it during a test.
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = LoopbackAddress(0);
        ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
    ~RefusingPort() { ::close(fd_); }
    uint16_t port() const { return LocalPort(fd_); }

private:
    int fd_ = -1;
};

// Receives until receive() returns false; the caller then checks lastError() to tell a peer close
// from a failure.
std::string ReceiveUntilEnd(TcpClient& client, size_t maxTotal = kNoCap) {
    std::string out;
    while (client.receive(out, kPatientMs, maxTotal)) {
    }
    return out;
}

std::string MakeReply(size_t size) {
    std::string reply;
    // Numbered CRLF lines make a lost or misplaced chunk show up as a mismatch. The last line is
    // cut to reach the exact size.
    for (size_t i = 0; reply.size() < size; ++i)
        reply += "line " + std::to_string(i) + "\r\n";
    reply.resize(size);
    return reply;
}

size_t OpenDescriptorCount() {
    size_t count = 0;
    // Counts the entries of /proc/self/fd, including the dot entries and the directory's own
    // descriptor. Those extras are the same on every call, so only the difference between two
    // counts matters.
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir))
            ++count;
        closedir(dir);
    }
    return count;
}

// ---------------------------------------------------------------------------------------
// Direct connections

TEST(TcpClientTest, ReadsReplyUntilPeerCloses) {
    const std::string reply = MakeReply(200000);
    std::string query;
    LoopbackServer server(Answer(reply, &query));
    TcpClient client;
    // Resolving localhost here covers the name path as well as literal addresses.
    ASSERT_TRUE(client.connect("localhost", server.port())) << client.lastErrorText();
    ASSERT_TRUE(client.sendAll("example.com\r\n")) << client.lastErrorText();

    EXPECT_EQ(ReceiveUntilEnd(client), reply);
    // An orderly close by the peer is reported as ClosedByPeer, and that is what ends the receive
    // loop after the whole reply.
    EXPECT_EQ(client.lastError(), SocketError::ClosedByPeer);
    // query is read only after stop() has joined the thread that wrote it.
    server.stop();
    EXPECT_EQ(query, "example.com\r\n");
}

TEST(TcpClientTest, ResetByPeerEndsReplyLikeClose) {
    LoopbackServer server([](int fd) {
        ReadLine(fd);
        const linger abortive{1, 0}; // closing now sends RST instead of FIN
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        return false;
    });
    TcpClient client;
    ASSERT_TRUE(client.connect("127.0.0.1", server.port())) << client.lastErrorText();
    ASSERT_TRUE(client.sendAll("example.com\r\n"));

    // The reset ends the reply the same way a close does: nothing is received and the error is
    // ClosedByPeer rather than a failure.
    EXPECT_EQ(ReceiveUntilEnd(client), "");
    EXPECT_EQ(client.lastError(), SocketError::ClosedByPeer);
}

TEST(TcpClientTest, SilentServerTimesOut) {
    LoopbackServer server(KeepSilent);
    TcpClient client;
    ASSERT_TRUE(client.connect("127.0.0.1", server.port())) << client.lastErrorText();

    std::string out;
    // Against a peer that keeps the connection open but sends nothing, a 200 ms receive fails with
    // TimedOut and leaves out untouched.
    EXPECT_FALSE(client.receive(out, 200, kNoCap));
    EXPECT_EQ(client.lastError(), SocketError::TimedOut);
    EXPECT_EQ(out, "");
}

TEST(TcpClientTest, RefusedConnectionIsOtherErrorWithText) {
    RefusingPort refusing;
    TcpClient client;
    EXPECT_FALSE(client.connect("127.0.0.1", refusing.port()));
    // A refused connect maps to Other and carries the system's error text. A receive on the
    // unconnected client then fails as Other too.
    EXPECT_EQ(client.lastError(), SocketError::Other);
    EXPECT_EQ(client.lastErrorText(), "Connection refused");

    std::string out;
    EXPECT_FALSE(client.receive(out, 100, kNoCap));
    EXPECT_EQ(client.lastError(), SocketError::Other);
}

TEST(TcpClientTest, ReplyIsCappedAtMaxTotalCountingWhatOutAlreadyHolds) {
    const std::string reply = MakeReply(50000);
    // The server stays open, so only the cap can end the reply.
    LoopbackServer server([&reply](int fd) {
        WriteAll(fd, reply);
        return true;
    });
    TcpClient client;
    ASSERT_TRUE(client.connect("127.0.0.1", server.port())) << client.lastErrorText();

    // out already holds 500 bytes and the 4096 cap counts them, so only 3596 reply bytes are
    // appended.
    std::string out(500, '#');
    while (client.receive(out, kPatientMs, 4096)) {
    }
    EXPECT_EQ(client.lastError(), SocketError::TimedOut) << "a cut reply is no complete one";
    ASSERT_EQ(out.size(), 4096u);
    EXPECT_EQ(out.substr(500), reply.substr(0, 4096 - 500));
}

TEST(TcpClientTest, TheDeadlineEndsAReplyThatTricklesForever) {
    // One byte every 10 ms: no single receive ever times out.
    LoopbackServer server([](int fd) {
        while (::send(fd, "x", 1, MSG_NOSIGNAL) == 1)
            std::this_thread::sleep_for(10ms);
        return false;
    });
    TcpClient client;
    // The deadline is set before connect and bounds the whole exchange. Each receive could wait
    // kPatientMs for a byte that comes every 10 ms, but after 300 ms the client stops with
    // TimedOut, keeping what it already got.
    client.setDeadline(Clock::now() + 300ms);
    ASSERT_TRUE(client.connect("127.0.0.1", server.port())) << client.lastErrorText();
    std::string out;
    while (client.receive(out, kPatientMs, kNoCap)) {
    }
    EXPECT_EQ(client.lastError(), SocketError::TimedOut);
    EXPECT_FALSE(out.empty());
    // Closing makes the server's next send fail, which ends its handler loop so the destructor's
    // join can finish.
    client.close();
}

TEST(TcpClientTest, SendingToClosedPeerFailsWithoutSignal) {
    // The handler closes each connection at once without reading.
    LoopbackServer server([](int) { return false; });
    TcpClient client;
    ASSERT_TRUE(client.connect("127.0.0.1", server.port())) << client.lastErrorText();
    ReceiveUntilEnd(client);
    ASSERT_EQ(client.lastError(), SocketError::ClosedByPeer);

    // The first sends may still be taken; the peer's reset then breaks the pipe.
    const std::string chunk(65536, 'x');
    // Up to 100 chunks of 64 KiB are tried, and the loop stops at the first failure. That failure
    // must be Other with a text, and the process must survive without SIGPIPE.
    bool sent = true;
    for (int i = 0; i < 100 && sent; ++i)
        sent = client.sendAll(chunk);
    EXPECT_FALSE(sent);
    EXPECT_EQ(client.lastError(), SocketError::Other);
    EXPECT_FALSE(client.lastErrorText().empty());
}

TEST(TcpClientTest, LeavesNoDescriptorOpen) {
    // The count is taken before the server exists and again after the block has destroyed it. The
    // server's socket and pipe are therefore outside both counts, and only the client's
    // descriptors could make them differ.
    const size_t before = OpenDescriptorCount();
    {
        LoopbackServer server(Answer("reply"));
        RefusingPort refusing;
        for (int i = 0; i < 10; ++i) {
            TcpClient client;
            ASSERT_TRUE(client.connect("127.0.0.1", server.port()));
            ASSERT_TRUE(client.sendAll("q\r\n"));
            ReceiveUntilEnd(client);
        }
        // One client connects again and again, half the time to the refusing port. Each connect
        // must drop the previous socket, and a failed connect must not leak its own.
        TcpClient reused;
        for (int i = 0; i < 10; ++i) {
            ASSERT_TRUE(reused.connect("127.0.0.1", server.port()));
            EXPECT_FALSE(reused.connect("127.0.0.1", refusing.port()));
        }
        // The reused client ends with abort() rather than close(), and the count below must still
        // match.
        reused.abort();
    }
    EXPECT_EQ(OpenDescriptorCount(), before);
}

// ---------------------------------------------------------------------------------------
// Abort from another thread

// Runs `blockingCall` while another thread aborts the client after a moment; returns
// how long the call went on after abort() was called.
Clock::duration AbortDuring(TcpClient& client, const std::function<void()>& blockingCall) {
    // abortedAt is written by the aborter thread and read only after the join.
    Clock::time_point abortedAt;
    std::thread aborter([&] {
        // The 150 ms pause lets the call block before abort() arrives; the tests then expect the
        // call to return within a second of it.
        std::this_thread::sleep_for(150ms);
        abortedAt = Clock::now();
        client.abort();
    });
    blockingCall();
    const Clock::time_point returnedAt = Clock::now();
    aborter.join();
    return returnedAt - abortedAt;
}

TEST(TcpClientAbortTest, AbortEndsBlockedReceiveAndLastsUntilReset) {
    LoopbackServer server(KeepSilent);
    TcpClient client;
    ASSERT_TRUE(client.connect("127.0.0.1", server.port())) << client.lastErrorText();

    std::string out;
    bool received = true;
    // A 30-second receive against a silent server must end soon after abort(), reported as Aborted
    // rather than TimedOut.
    const auto lag = AbortDuring(client, [&] { received = client.receive(out, 30000, kNoCap); });
    EXPECT_FALSE(received);
    EXPECT_EQ(client.lastError(), SocketError::Aborted);
    EXPECT_LT(lag, 1s);

    // The abort persists: receive, send and even a fresh connect fail as Aborted until
    // resetAbort() clears it. After that, the client connects and times out normally.
    EXPECT_FALSE(client.receive(out, 30000, kNoCap));
    EXPECT_EQ(client.lastError(), SocketError::Aborted);
    EXPECT_FALSE(client.sendAll("late\r\n"));
    EXPECT_EQ(client.lastError(), SocketError::Aborted);
    EXPECT_FALSE(client.connect("127.0.0.1", server.port())) << "an abort before connect holds";
    EXPECT_EQ(client.lastError(), SocketError::Aborted);

    client.resetAbort();
    ASSERT_TRUE(client.connect("127.0.0.1", server.port())) << client.lastErrorText();
    EXPECT_FALSE(client.receive(out, 100, kNoCap));
    EXPECT_EQ(client.lastError(), SocketError::TimedOut);
}

TEST(TcpClientAbortTest, AbortEndsConnectWaitingForProxyGreeting) {
    LoopbackServer silentProxy(KeepSilent);
    TcpClient client;
    // The proxy accepts but never answers, so connect waits inside the SOCKS5 handshake. The
    // 30-second connect timeout makes sure the abort, not the timeout, is what ends it.
    client.setProxy({"127.0.0.1", silentProxy.port(), "", ""});
    client.setConnectTimeoutMs(30000);

    bool connected = true;
    const auto lag = AbortDuring(client, [&] { connected = client.connect("whois.example", 43); });
    EXPECT_FALSE(connected);
    EXPECT_EQ(client.lastError(), SocketError::Aborted);
    EXPECT_LT(lag, 1s);
}

TEST(TcpClientAbortTest, AbortWithoutConnectionIsHarmless) {
    LoopbackServer server(Answer("reply"));
    TcpClient client;
    // Aborting twice with no connection is allowed. The flag alone makes the next receive fail as
    // Aborted, and after resetAbort() the client works as usual.
    client.abort();
    client.abort();
    std::string out;
    EXPECT_FALSE(client.receive(out, 30000, kNoCap));
    EXPECT_EQ(client.lastError(), SocketError::Aborted);

    client.resetAbort();
    ASSERT_TRUE(client.connect("127.0.0.1", server.port())) << client.lastErrorText();
    ASSERT_TRUE(client.sendAll("q\r\n"));
    EXPECT_EQ(ReceiveUntilEnd(client), "reply");
    EXPECT_EQ(client.lastError(), SocketError::ClosedByPeer);
}

// ---------------------------------------------------------------------------------------
// SOCKS5 through microsocks

struct ProxyAuthCase {
    const char* name;
    std::string proxyUser, proxyPassword; // empty user: an open proxy
    std::string clientUser, clientPassword;
    std::string error; // empty: the query goes through
};

// Gives gtest a readable case name in failure output instead of a byte dump of the struct.
void PrintTo(const ProxyAuthCase& c, std::ostream* os) {
    *os << c.name;
}

class TcpClientProxyAuthTest : public testing::TestWithParam<ProxyAuthCase> {};

TEST_P(TcpClientProxyAuthTest, ConnectsOrExplains) {
    const ProxyAuthCase& c = GetParam();
    test::SocksServer proxy;
    // start() returns 0 when the proxy could not be started, with the reason in error().
    const uint16_t proxyPort = proxy.start(c.proxyUser, c.proxyPassword);
    ASSERT_NE(proxyPort, 0) << proxy.error();
    LoopbackServer server(Answer("reply through proxy"));

    TcpClient client;
    client.setProxy({"127.0.0.1", proxyPort, c.clientUser, c.clientPassword});
    const bool connected = client.connect("127.0.0.1", server.port());
    // A failing case must end in connect, with Other and the exact text; no query is sent.
    if (!c.error.empty()) {
        EXPECT_FALSE(connected);
        EXPECT_EQ(client.lastError(), SocketError::Other);
        EXPECT_EQ(client.lastErrorText(), c.error);
        return;
    }
    ASSERT_TRUE(connected) << client.lastErrorText();
    ASSERT_TRUE(client.sendAll("q\r\n"));
    EXPECT_EQ(ReceiveUntilEnd(client), "reply through proxy");
    EXPECT_EQ(client.lastError(), SocketError::ClosedByPeer);
}

// The last argument names each instance after its case. Credentials offered to an open proxy must
// still connect. A proxy that demands credentials rejects a wrong password and a client offering
// none, each with its own text.
INSTANTIATE_TEST_SUITE_P(
    Cases, TcpClientProxyAuthTest,
    testing::Values(ProxyAuthCase{"OpenProxy", "", "", "", "", ""},
                    ProxyAuthCase{"UserPassword", "korv", "s3cret", "korv", "s3cret", ""},
                    ProxyAuthCase{"CredentialsForOpenProxy", "", "", "korv", "s3cret", ""},
                    ProxyAuthCase{"WrongPassword", "korv", "s3cret", "korv", "wrong",
                                  "SOCKS5: authentication failed"},
                    ProxyAuthCase{"NoCredentials", "korv", "s3cret", "", "",
                                  "SOCKS5: no acceptable authentication method"}),
    [](const testing::TestParamInfo<ProxyAuthCase>& info) { return info.param.name; });

bool LocalhostIsIPv4Loopback() {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* addresses = nullptr;
    // Only the first address counts, because the proxy connects to the first address the name
    // resolves to.
    if (getaddrinfo("localhost", nullptr, &hints, &addresses) != 0) return false;
    const bool loopback = addresses->ai_family == AF_INET &&
                          reinterpret_cast<sockaddr_in*>(addresses->ai_addr)->sin_addr.s_addr ==
                              htonl(INADDR_LOOPBACK);
    freeaddrinfo(addresses);
    return loopback;
}

TEST(TcpClientProxyTest, ProxyResolvesHostName) {
    // The proxy connects to the first address of the name; the test server is IPv4 only.
    if (!LocalhostIsIPv4Loopback()) GTEST_SKIP() << "localhost does not resolve to 127.0.0.1 first";
    test::SocksServer proxy;
    ASSERT_NE(proxy.start(), 0) << proxy.error();
    LoopbackServer server(Answer("resolved"));

    TcpClient client;
    client.setProxy({"127.0.0.1", proxy.port(), "", ""});
    // The client hands localhost to the proxy by name, so the connect succeeds only if the proxy
    // itself resolves it.
    ASSERT_TRUE(client.connect("localhost", server.port())) << client.lastErrorText();
    ASSERT_TRUE(client.sendAll("q\r\n"));
    EXPECT_EQ(ReceiveUntilEnd(client), "resolved");
}

TEST(TcpClientProxyTest, ProxyFailuresAreOtherErrorsWithText) {
    test::SocksServer proxy;
    ASSERT_NE(proxy.start(), 0) << proxy.error();
    RefusingPort refusing;

    TcpClient client;
    client.setProxy({"127.0.0.1", proxy.port(), "", ""});
    // A refused target behind the proxy reports the proxy's answer as SOCKS5 text. A proxy that
    // itself refuses reports the system's text with a proxy prefix.
    EXPECT_FALSE(client.connect("127.0.0.1", refusing.port()));
    EXPECT_EQ(client.lastError(), SocketError::Other);
    EXPECT_EQ(client.lastErrorText(), "SOCKS5: connection refused");

    client.setProxy({"127.0.0.1", refusing.port(), "", ""});
    EXPECT_FALSE(client.connect("127.0.0.1", 43));
    EXPECT_EQ(client.lastError(), SocketError::Other);
    EXPECT_EQ(client.lastErrorText(), "SOCKS5 proxy: Connection refused");
}

// ---------------------------------------------------------------------------------------
// SOCKS5 against a scripted proxy, to see the bytes on the wire

// Accepts the no-auth greeting, records the CONNECT request, answers with a bound
// address given as a name (the variable-length form) and then sends `payload`.
LoopbackServer::Handler ScriptedProxy(std::string* request, std::string payload) {
    // Each path returns false, so the server closes the connection, and after the payload that
    // ends the client's receive loop.
    return [request, payload = std::move(payload)](int fd) {
        // Only the three-byte greeting offering no authentication is accepted; any other greeting
        // closes the connection.
        if (ReadExactly(fd, 3) != std::string("\x05\x01\x00", 3)) return false;
        WriteAll(fd, std::string("\x05\x00", 2));
        // The fourth byte of the request decides how many more bytes to read. They are four or
        // sixteen address bytes, or a length byte and that many name bytes, each followed by two
        // port bytes.
        std::string bytes = ReadExactly(fd, 4);
        if (bytes.size() < 4) return false;
        switch (bytes[3]) {
        case 1:
            bytes += ReadExactly(fd, 4 + 2);
            break;
        case 4:
            bytes += ReadExactly(fd, 16 + 2);
            break;
        case 3: {
            const std::string length = ReadExactly(fd, 1);
            // The length byte is cast to unsigned so that a name of 128 bytes or more is not read
            // as a negative count.
            bytes += length + ReadExactly(fd, static_cast<uint8_t>(length[0]) + 2u);
            break;
        }
        }
        *request = bytes;
        const std::string bound = "bound.proxy.example";
        // The bound address comes as a name rather than a fixed-size address, so the client must
        // parse the variable-length form before the payload starts.
        WriteAll(fd, std::string("\x05\x00\x00\x03", 4) + static_cast<char>(bound.size()) + bound +
                         "\x04\x38");
        WriteAll(fd, payload);
        return false;
    };
}

TEST(TcpClientScriptedProxyTest, SendsAddressInItsOwnFormAndReadsWholeReply) {
    struct Case {
        std::string host;
        std::string address; // ATYP and DST.ADDR as they must appear on the wire
    };
    const Case cases[] = {
        {"whois.example", std::string("\x03\x0dwhois.example")},
        {"192.0.2.7", std::string("\x01\xc0\x00\x02\x07", 5)},
        {"2001:db8::1",
         std::string("\x04\x20\x01\x0d\xb8\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01", 17)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        std::string request;
        LoopbackServer proxy(ScriptedProxy(&request, "payload"));
        TcpClient client;
        client.setProxy({"127.0.0.1", proxy.port(), "", ""});
        // A name must go out length-prefixed and each literal address in its binary form, followed
        // by the port.
        ASSERT_TRUE(client.connect(c.host, 4343)) << client.lastErrorText();
        EXPECT_EQ(ReceiveUntilEnd(client), "payload");
        // Stopping joins the proxy thread, after which request may be read.
        proxy.stop();
        EXPECT_EQ(request, std::string("\x05\x01\x00", 3) + c.address + "\x10\xf7");
    }
}

TEST(TcpClientScriptedProxyTest, ProxyThatFallsSilentOrHangsUpFails) {
    LoopbackServer silentProxy(KeepSilent);
    LoopbackServer hangingUpProxy([](int fd) {
        ReadExactly(fd, 3);
        return false;
    });
    TcpClient client;
    // The 300 ms timeout bounds the wait for a silent proxy. The patient timeout that follows
    // shows that a hang-up is reported apart from a timeout.
    client.setConnectTimeoutMs(300);
    client.setProxy({"127.0.0.1", silentProxy.port(), "", ""});
    EXPECT_FALSE(client.connect("whois.example", 43));
    EXPECT_EQ(client.lastError(), SocketError::Other);
    EXPECT_EQ(client.lastErrorText(), "SOCKS5: proxy did not answer in time");

    client.setConnectTimeoutMs(kPatientMs);
    client.setProxy({"127.0.0.1", hangingUpProxy.port(), "", ""});
    EXPECT_FALSE(client.connect("whois.example", 43));
    EXPECT_EQ(client.lastError(), SocketError::Other);
    EXPECT_EQ(client.lastErrorText(), "SOCKS5: proxy closed the connection");
}

// ---------------------------------------------------------------------------------------

TEST(SplitHostPortTest, Table) {
    struct Case {
        std::string_view text;
        bool ok;
        std::string host;
        uint16_t port;
    };
    // A bare address with several colons is taken whole with the default port; brackets are needed
    // to add a port to it. Ports outside 1 to 65535, signs, trailing letters, empty parts and
    // unbalanced or empty brackets all fail.
    const Case cases[] = {
        {"whois.example", true, "whois.example", 43},
        {"whois.example:4343", true, "whois.example", 4343},
        {"127.0.0.1:65535", true, "127.0.0.1", 65535},
        {"[::1]:4343", true, "::1", 4343},
        {"[::1]", true, "::1", 43},
        {"::1", true, "::1", 43},
        {"2001:db8::1", true, "2001:db8::1", 43},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:99999999999", false, "", 0},
        {"host:4x", false, "", 0},
        {"host:-1", false, "", 0},
        {"host:+43", false, "", 0},
        {"host:", false, "", 0},
        {":43", false, "", 0},
        {"", false, "", 0},
        {"[::1]:", false, "", 0},
        {"[::1]4343", false, "", 0},
        {"[::1", false, "", 0},
        {"[]:43", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        // On failure both outputs must keep their sentinel values, so a caller never sees a
        // half-parsed result.
        std::string host = "unchanged";
        uint16_t port = 1;
        EXPECT_EQ(SplitHostPort(c.text, 43, host, port), c.ok);
        EXPECT_EQ(host, c.ok ? c.host : "unchanged");
        EXPECT_EQ(port, c.ok ? c.port : 1);
    }
}

TEST(IsBareHostTest, Table) {
    struct Case {
        std::string_view text;
        bool bare;
    };
    // A bare host is a name or an address alone, with no port, brackets, scheme, path, space,
    // empty label, leading dot, non-ASCII byte or embedded NUL. One trailing dot, hyphens and
    // underscores are accepted.
    const Case cases[] = {
        {"whois.example.com", true},
        {"whois.example.com.", true},
        {"WHOIS-1.Example_Registrar.com", true},
        {"127.0.0.2", true},
        {"::1", true},
        {"2001:db8::43", true},
        {"127.0.0.2:2525", false},
        {"whois.example.com:43", false},
        {"[::1]", false},
        {"[::1]:43", false},
        {"rwhois://whois.example.com", false},
        {"whois.example.com/path", false},
        {"whois example.com", false},
        {"whois..example.com", false},
        {".example.com", false},
        {"", false},
        {".", false},
        {"bücher.example", false},
        {std::string_view("a\0b", 3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(IsBareHost(c.text), c.bare);
    }
    // A label may hold 63 characters but not 64. Two labels of 127 plus the dot make 255
    // characters, which fails although each label fits.
    EXPECT_TRUE(IsBareHost(std::string(63, 'a') + ".example"));
    EXPECT_FALSE(IsBareHost(std::string(64, 'a') + ".example"));
    EXPECT_FALSE(IsBareHost(std::string(127, 'a') + "." + std::string(127, 'b')))
        << "labels fit, the name does not";
}

// ---------------------------------------------------------------------------------------

// A target on the user's own networks is never connected to once refused, whichever way
// it is named; allowed, the client says where it went.
TEST(TcpClientLocalNetworkTest, RefusedTargetsAreNeverContacted) {
    // Atomic because the server thread increments it while the test thread holds it.
    std::atomic<int> accepted{0};
    LoopbackServer server([&accepted](int) {
        ++accepted;
        return false;
    });
    // 127.1 is a short form of the loopback address, so the refusal must look at the address, not
    // only the text.
    for (const char* host : {"127.0.0.1", "localhost", "127.1"}) {
        SCOPED_TRACE(host);
        TcpClient client;
        client.setLocalNetworkRefused(true);
        EXPECT_FALSE(client.connect(host, server.port()));
        EXPECT_EQ(client.lastError(), SocketError::Other);
        EXPECT_NE(client.lastErrorText().find("local network"), std::string::npos)
            << client.lastErrorText();
        EXPECT_FALSE(client.connectedToLocalNetwork());
    }

    test::SocksServer proxy;
    ASSERT_NE(proxy.start(), 0) << proxy.error();
    // Through a proxy the target is refused as well, ::1 included, before anything reaches the
    // server.
    for (const char* host : {"127.0.0.1", "localhost", "::1"}) {
        SCOPED_TRACE(std::string("through the proxy: ") + host);
        TcpClient client;
        client.setProxy({"127.0.0.1", proxy.port(), "", ""});
        client.setLocalNetworkRefused(true);
        EXPECT_FALSE(client.connect(host, server.port()));
        EXPECT_NE(client.lastErrorText().find("local network"), std::string::npos)
            << client.lastErrorText();
    }
    server.stop();
    // No connection ever reached the server, so every refusal happened before connecting.
    EXPECT_EQ(accepted.load(), 0);
}

TEST(TcpClientLocalNetworkTest, AnAllowedTargetSaysItWasLocal) {
    LoopbackServer server(Answer("reply"));
    TcpClient client;
    EXPECT_FALSE(client.connectedToLocalNetwork());
    ASSERT_TRUE(client.connect("127.0.0.1", server.port())) << client.lastErrorText();
    // connectedToLocalNetwork is false before any connect and true after a direct connect to
    // loopback while refusal is off.
    EXPECT_TRUE(client.connectedToLocalNetwork());

    test::SocksServer proxy;
    ASSERT_NE(proxy.start(), 0) << proxy.error();
    TcpClient proxied;
    proxied.setProxy({"127.0.0.1", proxy.port(), "", ""});
    ASSERT_TRUE(proxied.connect("127.0.0.1", server.port())) << proxied.lastErrorText();
    EXPECT_FALSE(proxied.connectedToLocalNetwork())
        << "the target's address is the proxy's to know";
}

} // namespace
} // namespace korv::net

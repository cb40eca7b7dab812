// The loopback whois server that the network tests, benchmarks and the demo rely on:
// replies, query forms, request limit, misbehaviours and its query log.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/fake_whois.h"
#include "support/temp_dir.h"

namespace korv::test {
namespace {

using Clock = std::chrono::steady_clock;

// Ways one exchange can end, as the client sees it: an orderly close, no data in time, ECONNRESET,
// ECONNREFUSED on connect, or anything else.
enum class Outcome { Closed, TimedOut, Reset, Refused, OtherError };

// Result of one Ask call; outcome stays OtherError unless a step sets it.
struct Exchange {
    Outcome outcome = Outcome::OtherError;
    std::string data;
    double elapsedMs = 0; // from sending the query to the outcome
    // Lets a test match the server's logged client address.
    uint16_t localPort = 0;
};

// Milliseconds elapsed since start on the steady clock, as a double.
double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A plain client socket, closed on scope exit.
class Client {
public:
    // SOCK_CLOEXEC keeps the descriptor from being inherited across exec by processes the tests
    // start.
    Client() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Client() { close(); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    // The move leaves the source with fd -1, so its destructor closes nothing. This lets a
    // std::vector<Client> grow without closing live sockets.
    Client(Client&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

    int connectTo(uint16_t port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return errno;
        return 0;
    }
    // The source port the kernel chose for the connected socket, in host byte order.
    uint16_t localPort() const {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }
    // MSG_NOSIGNAL turns a send to a closed peer into an error return instead of SIGPIPE. A short
    // send fails the test.
    void send(std::string_view bytes) const {
        ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    // Half-close: the server sees end of input, while the client can still read the reply.
    void shutdownSending() const { ::shutdown(fd_, SHUT_WR); }

    // Reads until the server closes; each wait for data lasts at most timeoutMs.
    Outcome receiveAll(std::string& data, int timeoutMs) const {
        for (;;) {
            pollfd readable{fd_, POLLIN, 0};
            if (poll(&readable, 1, timeoutMs) == 0) return Outcome::TimedOut;
            char buffer[4096];
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            if (n > 0) {
                data.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            // recv returns 0 once the server has closed after sending everything it had.
            if (n == 0) return Outcome::Closed;
            return errno == ECONNRESET ? Outcome::Reset : Outcome::OtherError;
        }
    }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// One query on a fresh connection: connect, send, then read until close or timeout. The clock
// starts after connecting, so connect time is not in elapsedMs.
Exchange Ask(uint16_t port, std::string_view query, int timeoutMs = 3000) {
    Exchange result;
    Client client;
    const int error = client.connectTo(port);
    if (error != 0) {
        result.outcome = error == ECONNREFUSED ? Outcome::Refused : Outcome::OtherError;
        return result;
    }
    result.localPort = client.localPort();
    const auto start = Clock::now();
    client.send(query);
    result.outcome = client.receiveAll(result.data, timeoutMs);
    result.elapsedMs = MsSince(start);
    return result;
}

class FakeWhoisTest : public ::testing::Test {
protected:
    // The folder handed to the server with --replies.
    std::string replies() const { return (dir.path() / "replies").string(); }
    void writeReply(const std::string& name, std::string_view text) {
        dir.write("replies/" + name, text);
    }
    std::string writeRules(std::string_view json) { return dir.write("rules.json", json).string(); }

    // Each test gets its own temporary folder.
    TempDir dir;
};

TEST_F(FakeWhoisTest, AnswersFromTheRepliesFolderByQueriedName) {
    writeReply("example.ru", "domain:        EXAMPLE.RU\nstate:         REGISTERED\n");
    writeReply("example.com", "   Domain Name: EXAMPLE.COM\r\n");
    writeReply("example.name", "name reply");
    writeReply("example.de", "de reply");
    writeReply("example.jp", "jp reply");
    writeReply("xn--e1afmkfd.xn--p1ai", std::string("bytes \0\xff\r\n kept", 15));
    // default.<zone> serves unknown names in that zone. A .tmpl file has %NAME% and %NAME_UPPER%
    // replaced by the queried name. default covers everything else.
    writeReply("default.msk.ru", "regional default\n");
    writeReply("default.com.tmpl", "No match for \"%NAME_UPPER%\".\r\n(%NAME%)\r\n");
    writeReply("default", "folder default\n");
    // secret lies outside the replies folder and .hidden inside it; the last cases check that
    // neither is ever served.
    dir.write("secret", "outside the folder\n");
    writeReply(".hidden", "hidden file\n");
    FakeWhois server({"--replies", replies()});

    struct Case {
        std::string line, reply, name, action, file;
    };
    // Each case gives the line sent, the expected reply, and then the logged name, action and
    // file. The name is the line without prefixes such as domain, domain =, -C UTF-8 -T dn,ace and
    // the /e suffix, in lower case.
    const std::vector<Case> cases = {
        {"example.ru", "domain:        EXAMPLE.RU\nstate:         REGISTERED\n", "example.ru",
         "reply", "example.ru"},
        {"domain EXAMPLE.com", "   Domain Name: EXAMPLE.COM\r\n", "example.com", "reply",
         "example.com"},
        {"domain = example.name", "name reply", "example.name", "reply", "example.name"},
        {"-C UTF-8 -T dn,ace example.de", "de reply", "example.de", "reply", "example.de"},
        {"example.jp/e", "jp reply", "example.jp", "reply", "example.jp"},
        {"xn--e1afmkfd.xn--p1ai", std::string("bytes \0\xff\r\n kept", 15), "xn--e1afmkfd.xn--p1ai",
         "reply", "xn--e1afmkfd.xn--p1ai"},
        {"shop.msk.ru", "regional default\n", "shop.msk.ru", "default", "default.msk.ru"},
        {"domain Free-Name.com", "No match for \"FREE-NAME.COM\".\r\n(free-name.com)\r\n",
         "free-name.com", "default", "default.com.tmpl"},
        {"unknown.ru", "folder default\n", "unknown.ru", "default", "default"},
        {"", "folder default\n", "", "default", "default"},
        // Names that would leave the folder or reach hidden files get the plain default.
        {"../secret", "folder default\n", "../secret", "default", "default"},
        {"x/../../secret", "folder default\n", "x/../../secret", "default", "default"},
        {"/etc/hostname", "folder default\n", "/etc/hostname", "default", "default"},
        {".hidden", "folder default\n", ".hidden", "default", "default"},
    };
    // Each ask finishes before the next starts, so the log order matches the case order.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Exchange exchange = Ask(server.port(), c.line + "\r\n");
        EXPECT_EQ(exchange.outcome, Outcome::Closed);
        EXPECT_EQ(exchange.data, c.reply);
    }
    const auto log = server.queries();
    // The empty line is logged too, giving one log entry per case.
    ASSERT_EQ(log.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].line);
        EXPECT_EQ(log[i].line, cases[i].line);
        EXPECT_EQ(log[i].name, cases[i].name);
        EXPECT_EQ(log[i].action, cases[i].action);
        EXPECT_EQ(log[i].file, cases[i].file);
    }
}

TEST_F(FakeWhoisTest, WithoutFolderOrDefaultFileEveryNameGetsTheBuiltInReply) {
    writeReply("known.ru", "known\n");
    // Without --replies, every name gets the built-in not-found text, even one that has a file in
    // the folder.
    FakeWhois bare;
    EXPECT_EQ(Ask(bare.port(), "known.ru\r\n").data,
              "No entries found for the selected source(s).\r\n");
    // With the folder but no default file, unknown names get the same built-in text, logged as
    // default.
    FakeWhois withFolder({"--replies", replies()});
    EXPECT_EQ(Ask(withFolder.port(), "other.ru\r\n").data,
              "No entries found for the selected source(s).\r\n");
    EXPECT_EQ(withFolder.queries().at(0).action, "default");
}

TEST_F(FakeWhoisTest, LogRecordsArrivalTimeClientAndRawLine) {
    FakeWhois server;
    // t is wall-clock milliseconds since the epoch; the 1 ms slack on each side allows for
    // rounding.
    const double before = std::chrono::duration<double, std::milli>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    const Exchange exchange = Ask(server.port(), "  Domain Mixed.COM  \r\n");
    const double after = std::chrono::duration<double, std::milli>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    const auto log = server.queries();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_GE(log[0].t, before - 1);
    EXPECT_LE(log[0].t, after + 1);
    EXPECT_EQ(log[0].client, "127.0.0.1:" + std::to_string(exchange.localPort));
    EXPECT_EQ(log[0].line, "  Domain Mixed.COM  ");
    // The logged line keeps its spaces and case. The name is trimmed, stripped of the domain
    // keyword and put in lower case.
    EXPECT_EQ(log[0].name, "mixed.com");
}

TEST_F(FakeWhoisTest, QueriesPastTheLimitGetTheLimitTextAndAreMarked) {
    writeReply("a.ru", "reply a\n");
    // Three queries are allowed per 60000 ms window. The fourth and fifth get the built-in limit
    // text, still followed by an orderly close.
    FakeWhois server({"--replies", replies(), "--limit", "3", "--period", "60000"});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Ask(server.port(), "a.ru\r\n").data, "reply a\n");
    for (int i = 0; i < 2; ++i) {
        const Exchange limited = Ask(server.port(), "a.ru\r\n");
        EXPECT_EQ(limited.outcome, Outcome::Closed);
        EXPECT_EQ(limited.data, "You have exceeded allowed connection rate\r\n");
    }
    const auto log = server.queries();
    ASSERT_EQ(log.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(log[i].action, i < 3 ? "reply" : "limited") << i;
}

TEST_F(FakeWhoisTest, LimitWindowSlidesAndTextIsConfigurable) {
    // Two queries per 1500 ms window, with a custom limit text.
    FakeWhois server({"--limit", "2", "--period", "1500", "--limit-text",
                      "You've exceeded rate limit for this service"});
    const auto start = Clock::now();
    Ask(server.port(), "a.ru\r\n");
    Ask(server.port(), "b.ru\r\n");
    const Exchange third = Ask(server.port(), "c.ru\r\n");
    // If the first three asks took 1500 ms or more, the first might have left the window and the
    // third would not be limited, so the test stops here.
    ASSERT_LT(MsSince(start), 1500) << "the machine is too slow for this window";
    EXPECT_EQ(third.data, "You've exceeded rate limit for this service\r\n");
    // Refused queries do not count: once the first two have left the window, it opens.
    std::this_thread::sleep_until(start + std::chrono::milliseconds(1600));
    EXPECT_EQ(Ask(server.port(), "d.ru\r\n").data,
              "No entries found for the selected source(s).\r\n");
    // d.ru is log entry 3 because the refused c.ru is logged too, even though it does not count
    // toward the limit.
    EXPECT_EQ(server.queries().at(3).action, "default");
}

TEST_F(FakeWhoisTest, HangingServerKeepsTheClientWaitingAndStillServesOthers) {
    const std::string rules = writeRules(R"({"hang.ru": {"action": "hang"}})");
    FakeWhois server({"--rules", rules});
    std::vector<Client> hanging;
    // Fifty clients are held waiting at once, all open in the vector, to show they do not block
    // the server from answering others.
    for (int i = 0; i < 50; ++i) {
        hanging.emplace_back();
        ASSERT_EQ(hanging.back().connectTo(server.port()), 0);
        hanging.back().send("hang.ru\r\n");
    }
    const Exchange other = Ask(server.port(), "other.ru\r\n");
    EXPECT_EQ(other.outcome, Outcome::Closed);
    EXPECT_EQ(other.data, "No entries found for the selected source(s).\r\n");

    // A hung client gets no data and times out after 300 ms.
    const Exchange hung = Ask(server.port(), "hang.ru\r\n", 300);
    EXPECT_EQ(hung.outcome, Outcome::TimedOut);
    EXPECT_EQ(hung.data, "");
    // 50 hanging clients, one other and one hung ask make 52 entries; this waits until all are
    // logged.
    const auto log = server.waitForQueries(52);
    ASSERT_EQ(log.size(), 52u);
    EXPECT_EQ(log.back().action, "hang");
    // A clean stop with clients still hanging.
    EXPECT_EQ(server.stop(), 0);
}

TEST_F(FakeWhoisTest, CloseAndResetEndTheConnectionWithoutData) {
    // delay_ms holds the reset back for 50 ms after the query.
    const std::string rules = writeRules(R"({"gone.ru": {"action": "close"},
                                             "rst.ru": {"action": "reset", "delay_ms": 50}})");
    FakeWhois server({"--rules", rules});
    const Exchange closed = Ask(server.port(), "gone.ru\r\n");
    EXPECT_EQ(closed.outcome, Outcome::Closed);
    EXPECT_EQ(closed.data, "");
    const Exchange reset = Ask(server.port(), "rst.ru\r\n");
    // The reset reaches recv as ECONNRESET, not as an orderly close.
    EXPECT_EQ(reset.outcome, Outcome::Reset);
    EXPECT_EQ(reset.data, "");
    const auto log = server.queries();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].action, "close");
    EXPECT_EQ(log[1].action, "reset");
}

TEST_F(FakeWhoisTest, DelayHoldsTheWholeReplyBack) {
    writeReply("slow.ru", "slow reply\n");
    FakeWhois server({"--replies", replies(), "--delay", "400"});
    // A 100 ms wait is shorter than the 400 ms delay, so no byte arrives in time.
    const Exchange impatient = Ask(server.port(), "slow.ru\r\n", 100);
    EXPECT_EQ(impatient.outcome, Outcome::TimedOut);
    EXPECT_EQ(impatient.data, "");
    const Exchange patient = Ask(server.port(), "slow.ru\r\n", 2000);
    EXPECT_EQ(patient.outcome, Outcome::Closed);
    EXPECT_EQ(patient.data, "slow reply\n");
    // elapsedMs starts at the send, so it covers the whole delay.
    EXPECT_GE(patient.elapsedMs, 400);
}

TEST_F(FakeWhoisTest, ChunkedReplyCanBeCutByTheClientsTimeout) {
    // The 16-byte reply goes out in chunks of 5, 5, 5 and 1 bytes, with 300 ms pauses.
    const std::string rules = writeRules(
        R"({"cut.ru": {"reply": "0123456789abcdef", "chunk_bytes": 5, "chunk_pause_ms": 300}})");
    FakeWhois server({"--rules", rules});
    // A 150 ms wait gets the first 5 bytes, then runs out during the first pause.
    const Exchange cut = Ask(server.port(), "cut.ru\r\n", 150);
    EXPECT_EQ(cut.outcome, Outcome::TimedOut);
    EXPECT_EQ(cut.data, "01234");
    const Exchange whole = Ask(server.port(), "cut.ru\r\n", 2000);
    EXPECT_EQ(whole.outcome, Outcome::Closed);
    EXPECT_EQ(whole.data, "0123456789abcdef");
    // Four chunks need at least three 300 ms pauses, so at least 900 ms.
    EXPECT_GE(whole.elapsedMs, 3 * 300);
}

TEST_F(FakeWhoisTest, WildcardRuleAppliesToNamesWithoutOwnRuleAndReloadsOnHangUp) {
    // * covers names with no rule of their own; ok.ru's own rule takes precedence over it.
    const std::string rules =
        writeRules(R"({"*": {"action": "close"}, "ok.ru": {"reply": "ok\n"}})");
    FakeWhois server({"--rules", rules});
    EXPECT_EQ(Ask(server.port(), "ok.ru\r\n").data, "ok\n");
    EXPECT_EQ(Ask(server.port(), "any.ru\r\n").data, "");

    writeRules(R"({"ok.ru": {"reply": "changed\n"}})");
    // The new rules may not apply at once, so the loop asks again every 10 ms, up to 200 times,
    // until the changed reply shows.
    server.reloadRules();
    std::string reply;
    for (int attempt = 0; attempt < 200 && reply != "changed\n"; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        reply = Ask(server.port(), "ok.ru\r\n").data;
    }
    EXPECT_EQ(reply, "changed\n");
    // The wildcard went away with the old file, so any.ru now gets the built-in default.
    EXPECT_EQ(Ask(server.port(), "any.ru\r\n").data,
              "No entries found for the selected source(s).\r\n");
}

TEST_F(FakeWhoisTest, QueryLineEdgeCases) {
    writeReply("example.ru", "reply\n");
    // The 200 ms read timeout is for the silent client below.
    FakeWhois server({"--replies", replies(), "--read-timeout", "200"});

    // An unterminated line followed by the client's half-close is still a query.
    Client halfClosed;
    ASSERT_EQ(halfClosed.connectTo(server.port()), 0);
    // No line ending is sent.
    halfClosed.send("example.ru");
    halfClosed.shutdownSending();
    std::string data;
    EXPECT_EQ(halfClosed.receiveAll(data, 2000), Outcome::Closed);
    EXPECT_EQ(data, "reply\n");

    // A bare LF ends the line as well.
    EXPECT_EQ(Ask(server.port(), "example.ru\n").data, "reply\n");

    // Silence is dropped after the read time-out and not logged.
    Client silent;
    ASSERT_EQ(silent.connectTo(server.port()), 0);
    data.clear();
    // The server drops the silent connection after its 200 ms read timeout, well inside this 3000
    // ms wait.
    EXPECT_EQ(silent.receiveAll(data, 3000), Outcome::Closed);
    EXPECT_EQ(data, "");

    // An endless line is cut at 4 KiB and answered.
    const Exchange overlong = Ask(server.port(), std::string(10000, 'x'));
    // The 10000-byte query with no line end is cut at 4096 bytes and still answered.
    EXPECT_EQ(overlong.data, "No entries found for the selected source(s).\r\n");

    const auto log = server.queries();
    // Three entries: the half-closed query, the bare LF query and the overlong one. The silent
    // client is not logged.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].line, "example.ru");
    EXPECT_EQ(log[1].line, "example.ru");
    EXPECT_EQ(log[2].line.size(), 4096u);
}

TEST_F(FakeWhoisTest, RefusingServerHoldsItsPortButAcceptsNothing) {
    FakeWhois server({"--refuse"});
    // The server keeps its port but does not accept, so connect fails with ECONNREFUSED.
    EXPECT_EQ(Ask(server.port(), "a.ru\r\n").outcome, Outcome::Refused);
    EXPECT_EQ(server.stop(), 0);
}

TEST_F(FakeWhoisTest, BadInputStopsTheServerAtStart) {
    // Each bad start makes the constructor throw: a non-numeric limit, a missing replies folder, a
    // rule with an unknown key, and malformed JSON.
    EXPECT_THROW(FakeWhois({"--limit", "many"}), std::runtime_error);
    EXPECT_THROW(FakeWhois({"--replies", (dir.path() / "missing").string()}), std::runtime_error);
    EXPECT_THROW(FakeWhois({"--rules", writeRules(R"({"a.ru": {"delay": 5}})")}),
                 std::runtime_error);
    EXPECT_THROW(FakeWhois({"--rules", writeRules("[1, 2")}), std::runtime_error);
}

} // namespace
} // namespace korv::test

// The whois connection against fakewhois on loopback: query forms, referrals,
// failures, SOCKS5 and aborts.

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "support/fake_whois.h"
#include "support/socks_server.h"
#include "support/temp_dir.h"
#include "whois/whois_query.h"

using namespace korv;
using namespace korv::test;
using namespace std::chrono_literals;

// Each zone's first query has its own form, but the line sent to a referred server drops any
// prefix: "domain example.com" becomes "example.com". Names outside ASCII are sent as their "xn--"
// forms in both lines.
TEST(WhoisQueryLine, UsesTheFormOfTheZoneAndNoPrefixForReferrals) {
    struct Case {
        TDomainZone zone;
        const char* name;
        const char* query;
        const char* referral;
    };
    const Case cases[] = {
        {dzCom, "example", "domain example.com\r\n", "example.com\r\n"},
        {dzNet, "example", "domain example.net\r\n", "example.net\r\n"},
        {dzEdu, "example", "domain example.edu\r\n", "example.edu\r\n"},
        {dzName, "example", "domain = example.name\r\n", "example.name\r\n"},
        {dzDe, "beispiel", "-C UTF-8 -T dn,ace beispiel.de\r\n", "beispiel.de\r\n"},
        {dzJp, "example", "example.jp/e\r\n", "example.jp/e\r\n"},
        {dzruRF, "пример", "xn--e1afmkfd.xn--p1ai\r\n", "xn--e1afmkfd.xn--p1ai\r\n"},
        {dzComUa, "example", "example.com.ua\r\n", "example.com.ua\r\n"},
        {dzRu, "bücher", "xn--bcher-kva.ru\r\n", "xn--bcher-kva.ru\r\n"},
    };
    for (const Case& c : cases) {
        // The query is attached to any failure inside the loop, so a failing row names its zone.
        SCOPED_TRACE(c.query);
        EXPECT_EQ(WhoisQueryLine(c.zone, c.name, false), c.query);
        EXPECT_EQ(WhoisQueryLine(c.zone, c.name, true), c.referral);
    }
}

// Each test gets a fresh replies directory. Files written there under a domain name hold the reply
// that a FakeWhois started with "--replies" sends for that name.
class WhoisConnectionTest : public ::testing::Test {
protected:
    // Sets the name to ask and the host:port of the fake server. The zone is fixed by the TWhIsP
    // constructor.
    static void point(TWhIsP& connection, const FakeWhois& server, const char* name) {
        connection.SetName(name);
        connection.SetHost(server.hostPort());
    }
    TempDir replies;
};

TEST_F(WhoisConnectionTest, ReadsTheReplyUntilTheServerClosesIt) {
    replies.write("example.com", "Domain Name: EXAMPLE.COM\r\nRegistrar: X\r\n");
    // The 41-byte reply arrives in 7-byte pieces 20 ms apart. The reply must therefore be
    // assembled across several receives and ends only when the server closes.
    FakeWhois server({"--replies", replies.path().string(), "--chunk", "7", "--chunk-pause", "20"});
    TWhIsP connection(dzCom);
    point(connection, server, "example");
    const WhoisQueryOutcome outcome = QueryWithReferral(connection);
    EXPECT_TRUE(outcome.answered);
    EXPECT_TRUE(outcome.referral.empty());
    EXPECT_EQ(connection.Reply(), "Domain Name: EXAMPLE.COM\r\nRegistrar: X\r\n");
    // The server records the query line without its trailing CRLF.
    EXPECT_EQ(server.waitForQueries(1).at(0).line, "domain example.com");
}

TEST_F(WhoisConnectionTest, FollowsADifferentWhoisServerOnceAndAppendsItsReply) {
    TempDir registrarReplies;
    registrarReplies.write("example.com", "Registrant Name: Jane\r\n");
    FakeWhois registrar({"--replies", registrarReplies.path().string()});
    replies.write("example.com", "   Whois Server: 127.0.0.1\r\n");
    FakeWhois registry({"--replies", replies.path().string()});

    TWhIsP connection(dzCom);
    point(connection, registry, "example");
    connection.SetReferralPort(registrar.port());
    const WhoisQueryOutcome outcome = QueryWithReferral(connection);
    EXPECT_TRUE(outcome.answered);
    EXPECT_EQ(outcome.referral, "127.0.0.1");
    EXPECT_EQ(connection.Reply(), "   Whois Server: 127.0.0.1\r\nRegistrant Name: Jane\r\n");
    EXPECT_EQ(connection.Host(), registry.hostPort()) << "the host is restored";
    EXPECT_EQ(registrar.waitForQueries(1).at(0).line, "example.com");
    EXPECT_EQ(connection.SentLines(), "domain example.com\r\nexample.com\r\n");
}

// A reply chooses only the host of a referral: its port, or anything that is not a host,
// never reaches another service.
TEST_F(WhoisConnectionTest, AReferralIsAskedOnTheWhoisPortWhateverPortItNames) {
    FakeWhois other;     // the service a hostile reply points at
    FakeWhois whoisPort; // stands in for port 43
    FakeWhois registry({"--replies", replies.path().string()});
    struct Case {
        std::string referral;
        bool asked; // on the whois port of 127.0.0.1
    };
    // Only a bare IPv4 address with a port is followed, and then on whoisPort. A bracketed IPv6
    // literal, a URL scheme, a slash or a space each end with a failure text appended to the
    // reply. outcome.referral still reports the raw text in every case.
    const std::string otherPort = std::to_string(other.port());
    const Case cases[] = {
        {"127.0.0.1:" + otherPort, true},           {"[::1]:" + otherPort, false},
        {"rwhois://127.0.0.1:" + otherPort, false}, {"127.0.0.1/" + otherPort, false},
        {"127.0.0.1 " + otherPort, false},
    };
    // Counts the queries whoisPort should have received so far. waitForQueries waits for a running
    // total, so each asked case needs one more than the last.
    size_t askedBefore = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.referral);
        replies.write("example.com", "Whois Server: " + c.referral + "\r\n");
        TWhIsP connection(dzCom);
        point(connection, registry, "example");
        connection.SetReferralPort(whoisPort.port());
        const WhoisQueryOutcome outcome = QueryWithReferral(connection);
        EXPECT_TRUE(outcome.answered);
        EXPECT_EQ(outcome.referral, c.referral) << "the registry named a registrar";
        if (c.asked) {
            EXPECT_EQ(whoisPort.waitForQueries(askedBefore + 1).size(), askedBefore + 1);
            ++askedBefore;
        } else {
            EXPECT_NE(connection.Reply().find("\r\nQuery failed\r\n"), std::string::npos)
                << connection.Reply();
        }
    }
    // The pause lets any late connection reach a server before the totals are checked, so a stray
    // query to whoisPort or to other is not missed.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(whoisPort.queries().size(), askedBefore);
    EXPECT_TRUE(other.queries().empty());
}

// A registry on the public network may not send the client into the user's own
// networks. Loopback servers are reached directly only by local registries, so the
// public one is played by a registry reached through a proxy, whose address is unknown.
TEST_F(WhoisConnectionTest, APublicRegistryCannotReferToALocalNetwork) {
    TempDir registrarReplies;
    registrarReplies.write("example.com", "Registrant Name: Jane\r\n");
    FakeWhois registrar({"--replies", registrarReplies.path().string()});
    FakeWhois registry({"--replies", replies.path().string()});
    SocksServer proxy;
    // start returns the proxy's port, or 0 when it could not start. Here it takes no credentials.
    ASSERT_NE(proxy.start(), 0) << proxy.error();

    // Four spellings of loopback: dotted, a name, the short "127.1" and IPv6. Each must be refused
    // with "local network" in the failure text, and none may reach the registrar.
    for (const char* referral : {"127.0.0.1", "localhost", "127.1", "::1"}) {
        SCOPED_TRACE(referral);
        replies.write("example.com", std::string("Whois Server: ") + referral + "\r\n");
        TWhIsP connection(dzCom);
        point(connection, registry, "example");
        connection.SetProxyHost("127.0.0.1");
        connection.SetProxyPort(std::to_string(proxy.port()));
        connection.SetReferralPort(registrar.port());
        const WhoisQueryOutcome outcome = QueryWithReferral(connection);
        EXPECT_TRUE(outcome.answered);
        EXPECT_NE(connection.Reply().find("\r\nQuery failed\r\n"), std::string::npos)
            << connection.Reply();
        EXPECT_NE(connection.Reply().find("local network"), std::string::npos)
            << connection.Reply();
    }
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(registrar.queries().empty());
    // The registry itself is asked once per case, four in all, through the proxy.
    EXPECT_EQ(registry.queries().size(), 4u);
}

// A referral equal to the registry's own host:port counts as none, even with the label in
// capitals. outcome.referral stays empty, and the pause confirms that only one query reached the
// server.
TEST_F(WhoisConnectionTest, ARegistryNamingItselfInAnyCaseMakesNoSecondQuery) {
    FakeWhois registry({"--replies", replies.path().string()});
    std::string self = registry.hostPort();
    replies.write("example.com", "WHOIS SERVER: " + self + "\r\n");
    TWhIsP connection(dzCom);
    point(connection, registry, "example");
    EXPECT_TRUE(QueryWithReferral(connection).referral.empty());
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(registry.queries().size(), 1u);
}

// The registry's answer keeps outcome.answered true even though the referred server refuses. The
// referral's failure text is added after the first reply.
TEST_F(WhoisConnectionTest, AFailedReferralAppendsTheFailureToTheFirstReply) {
    FakeWhois refusing({"--refuse"});
    replies.write("example.com", "Whois Server: 127.0.0.1\r\n");
    FakeWhois registry({"--replies", replies.path().string()});
    TWhIsP connection(dzCom);
    point(connection, registry, "example");
    connection.SetReferralPort(refusing.port());
    const WhoisQueryOutcome outcome = QueryWithReferral(connection);
    EXPECT_TRUE(outcome.answered) << "the registry answered";
    EXPECT_NE(connection.Reply().find("\r\nQuery failed\r\n"), std::string::npos)
        << connection.Reply();
}

TEST_F(WhoisConnectionTest, ReportsRefusedClosedAndSilentServers) {
    // A refused connection fails with "Query failed" at the start of the reply, followed by error
    // text.
    FakeWhois refusing({"--refuse"});
    TWhIsP refused(dzRu);
    point(refused, refusing, "a");
    refused.WhoisQuery(false);
    EXPECT_FALSE(refused.Succeeded());
    EXPECT_EQ(refused.Reply().rfind("Query failed\r\n", 0), 0u) << refused.Reply();
    EXPECT_GT(refused.Reply().size(), std::string("Query failed\r\n").size()) << "error text";

    // A server that closes without sending counts as a complete, empty reply.
    FakeWhois closing({"--action", "close"});
    TWhIsP closed(dzRu);
    point(closed, closing, "a");
    closed.WhoisQuery(false);
    EXPECT_TRUE(closed.Succeeded()) << "a server that closes ends the reply normally";
    EXPECT_EQ(closed.Reply(), "");

    // A server that never answers fails after the 200 ms time-out with TimedOut.
    FakeWhois silent({"--action", "hang"});
    TWhIsP timedOut(dzRu);
    point(timedOut, silent, "a");
    timedOut.SetTimeout(200);
    timedOut.WhoisQuery(false);
    EXPECT_FALSE(timedOut.Succeeded());
    EXPECT_EQ(timedOut.LastError(), net::SocketError::TimedOut);

    // Cut mid-reply by the time-out: still a failure, whatever arrived.
    replies.write("slow.ru", std::string(100, 'x'));
    // Chunks are 10 bytes, 1000 ms apart, and the time-out is 300 ms. Only the first chunk
    // arrives, so Reply holds exactly those 10 bytes while the query still fails.
    FakeWhois slow(
        {"--replies", replies.path().string(), "--chunk", "10", "--chunk-pause", "1000"});
    TWhIsP cut(dzRu);
    point(cut, slow, "slow");
    cut.SetTimeout(300);
    cut.WhoisQuery(false);
    EXPECT_FALSE(cut.Succeeded());
    EXPECT_EQ(cut.Reply(), std::string(10, 'x'));
}

TEST_F(WhoisConnectionTest, AReplyThatNeverCompletesCountsAsTimedOut) {
    // A byte every 20 ms keeps each receive alive, so only the bound on the whole
    // exchange (two time-outs here: 1 s, against 200 s for the whole reply) ends it.
    replies.write("trickle.ru", std::string(10000, 't'));
    // More than the reply cap, sent at once: what the cap cuts is no complete reply.
    replies.write("flood.ru", std::string(kMaxReplyBytes + 100000, 'f'));
    // One byte every 20 ms: the 10000-byte reply would take 200 s.
    FakeWhois server({"--replies", replies.path().string(), "--chunk", "1", "--chunk-pause", "20"});
    FakeWhois fast({"--replies", replies.path().string()});
    // The time-outs leave a slow (sanitized, loaded) server time for its first bytes; the
    // flood ends at the cap, long before its time-out.
    struct Case {
        const char* name;
        // Holds a reference, so both servers must outlive the loop.
        const FakeWhois& server;
        int timeoutMs;
        size_t atMost;
    };
    // At one byte per 20 ms, the 1 s bound on the trickle lets through about 50 bytes; 1000 leaves
    // slack for a slow start. The flood may not exceed kMaxReplyBytes. Both must report TimedOut
    // rather than success.
    const Case cases[] = {{"trickle", server, 500, 1000}, {"flood", fast, 5000, kMaxReplyBytes}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWhIsP connection(dzRu);
        point(connection, c.server, c.name);
        connection.SetTimeout(c.timeoutMs);
        connection.WhoisQuery(false);
        EXPECT_FALSE(connection.Succeeded());
        EXPECT_EQ(connection.LastError(), net::SocketError::TimedOut);
        EXPECT_GT(connection.Reply().size(), 0u);
        EXPECT_LE(connection.Reply().size(), c.atMost);
    }
}

TEST_F(WhoisConnectionTest, GoesThroughASocks5ProxyWithPassword) {
    replies.write("xn--e1afmkfd.xn--p1ai", "domain: XN--E1AFMKFD.XN--P1AI\r\n");
    FakeWhois server({"--replies", replies.path().string()});
    SocksServer proxy;
    // The proxy demands this user and password before it relays the connection.
    const uint16_t proxyPort = proxy.start("korv", "s3cret");
    ASSERT_NE(proxyPort, 0) << proxy.error();

    TWhIsP connection(dzruRF);
    // The query through the proxy is the "xn--" form of the name, which is also the reply file's
    // name.
    point(connection, server, "пример");
    connection.SetProxyHost("127.0.0.1");
    connection.SetProxyPort(std::to_string(proxyPort));
    connection.SetProxyUser("korv");
    connection.SetProxyPassword("s3cret");
    connection.WhoisQuery(false);
    ASSERT_TRUE(connection.Succeeded()) << connection.Reply();
    EXPECT_EQ(connection.Reply(), "domain: XN--E1AFMKFD.XN--P1AI\r\n");

    // The same connection object is queried again. The changed password takes effect on the next
    // query, and the proxy's rejection shows as "Query failed" at the start of the reply.
    connection.SetProxyPassword("wrong");
    connection.WhoisQuery(false);
    EXPECT_FALSE(connection.Succeeded());
    EXPECT_EQ(connection.Reply().rfind("Query failed\r\n", 0), 0u);
}

// The 30 s time-out keeps WhoisQuery blocked. The stopper waits until the server has the query, so
// Abort lands during the receive. A return within 250 ms of the abort shows Abort cuts the wait
// and is reported as Aborted. abortedAt is written before Abort and read only after join.
TEST_F(WhoisConnectionTest, AnAbortFromAnotherThreadEndsAQueryAtOnce) {
    FakeWhois silent({"--action", "hang"});
    TWhIsP connection(dzRu);
    point(connection, silent, "a");
    connection.SetTimeout(30000);
    std::chrono::steady_clock::time_point abortedAt;
    std::thread stopper([&] {
        silent.waitForQueries(1);
        abortedAt = std::chrono::steady_clock::now();
        connection.Abort();
    });
    connection.WhoisQuery(false);
    const auto returnedAt = std::chrono::steady_clock::now();
    stopper.join();
    EXPECT_FALSE(connection.Succeeded());
    EXPECT_EQ(connection.LastError(), net::SocketError::Aborted);
    EXPECT_LT(returnedAt - abortedAt, 250ms);
}

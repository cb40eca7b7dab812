// RDAP requests against the loopback RDAP server: what is sent, TLS trust, and how
// every kind of answer or failure comes back.

#include <chrono>
#include <ctime>
#include <thread>

#include <gtest/gtest.h>

#include "net/http_get.h"
#include "net/rdap_request.h"
#include "support/fake_rdap.h"
#include "support/socks_server.h"
#include "support/temp_dir.h"

using namespace korv;
using namespace korv::net;
using korv::test::FakeRdap;
using korv::test::TempDir;

namespace {

// Options that trust the fake server's CA, with a ten-second timeout long enough for loopback
// tests.
RdapRequestOptions Trusting(const FakeRdap& server) {
    RdapRequestOptions options;
    options.caFile = server.caFile();
    options.timeoutMs = 10000;
    return options;
}

// One directory for every test in the file, written on the first call and kept until the program
// exits. It holds a reply only for example.com, so other names get 404 from a server that uses it.
TempDir& Replies() {
    static TempDir dir;
    static bool written = false;
    if (!written) {
        dir.write("example.com.json", R"({"objectClassName":"domain","ldhName":"EXAMPLE.COM"})");
        written = true;
    }
    return dir;
}

// Formats a time in UTC in the fixed HTTP date form used by Retry-After. The day and month names
// come from strftime, which gives English names in the default C locale.
std::string HttpDate(std::time_t when) {
    char text[64];
    std::tm parts{};
    gmtime_r(&when, &parts);
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return text;
}

} // namespace

// The base gets exactly one slash before "domain/", whether or not it ends in one.
TEST(RdapRequest, DomainUrlJoinsBaseAndName) {
    EXPECT_EQ(RdapDomainUrl("https://rdap.example/v1/", "xn--e1afmkfd.com"),
              "https://rdap.example/v1/domain/xn--e1afmkfd.com");
    EXPECT_EQ(RdapDomainUrl("https://rdap.example/v1", "a.info"), "https://rdap.example/v1/domain/a.info");
}

// The server logs each request's target, Accept and User-Agent, which are checked here. A
// retryAfterSeconds of -1 means no Retry-After header. A 404 still counts as completed:
// "completed" means an HTTP answer arrived, and the status carries the outcome.
TEST(RdapRequest, SendsTheRdapMediaTypeAndOurAgentOverVerifiedTls) {
    FakeRdap server({"--replies", Replies().path().string()});
    RdapClient client;
    const RdapHttpAnswer answer =
        client.get(RdapDomainUrl(server.baseUrl(), "example.com"), Trusting(server));
    ASSERT_TRUE(answer.completed) << answer.error;
    EXPECT_EQ(answer.status, 200);
    EXPECT_NE(answer.body.find("EXAMPLE.COM"), std::string::npos);
    EXPECT_EQ(answer.retryAfterSeconds, -1);
    const auto log = server.requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].target, "/domain/example.com");
    EXPECT_EQ(log[0].accept, "application/rdap+json, application/json");
    EXPECT_EQ(log[0].userAgent, ProgramUserAgent());

    const RdapHttpAnswer missing =
        client.get(RdapDomainUrl(server.baseUrl(), "free.com"), Trusting(server));
    ASSERT_TRUE(missing.completed) << missing.error;
    EXPECT_EQ(missing.status, 404);
}

// Every case must fail before an answer, with an error naming the cause. An empty caFile leaves
// only the system store, which does not hold the fake server's certificate.
TEST(RdapRequest, AnUntrustedOrUnreadableCaIsNeverPassed) {
    FakeRdap server({"--replies", Replies().path().string()});
    TempDir dir;
    const std::string url = RdapDomainUrl(server.baseUrl(), "example.com");
    struct Case {
        const char* what;
        std::string caFile;
        const char* errorHas;
    } cases[] = {
        {"system CAs only", "", "certificate"},
        {"missing file", (dir.path() / "absent.pem").string(), "cannot read"},
        {"not PEM", dir.write("junk.pem", "not a certificate").string(), "no PEM"},
    };
    for (const Case& c : cases) {
        RdapClient client;
        RdapRequestOptions options;
        options.caFile = c.caFile;
        const RdapHttpAnswer answer = client.get(url, options);
        EXPECT_FALSE(answer.completed) << c.what;
        EXPECT_NE(answer.error.find(c.errorHas), std::string::npos) << c.what << ": " << answer.error;
    }
}

// Retry-After comes back as seconds whether it was sent as a number or as an HTTP date. A date 60
// seconds ahead is accepted anywhere from 50 to 61, which allows for time passing and whole-second
// rounding. With no header, the value is -1.
TEST(RdapRequest, StatusAndRetryAfterComeBack) {
    const std::string inAMinute = HttpDate(std::time(nullptr) + 60);
    struct Case {
        std::vector<std::string> args;
        long status;
        long retryMin, retryMax;
    } cases[] = {
        {{"--behave", "*=429", "--retry-after", "30"}, 429, 30, 30},
        {{"--behave", "*=429", "--retry-after", inAMinute}, 429, 50, 61},
        {{"--behave", "*=429", "--retry-after", "none"}, 429, -1, -1},
        {{"--behave", "*=503"}, 503, -1, -1},
        {{"--behave", "*=status:500"}, 500, -1, -1},
    };
    for (const Case& c : cases) {
        FakeRdap server(c.args);
        RdapClient client;
        const RdapHttpAnswer answer =
            client.get(RdapDomainUrl(server.baseUrl(), "busy.com"), Trusting(server));
        ASSERT_TRUE(answer.completed) << c.args[1] << ": " << answer.error;
        EXPECT_EQ(answer.status, c.status) << c.args[1];
        EXPECT_GE(answer.retryAfterSeconds, c.retryMin) << c.args.back();
        EXPECT_LE(answer.retryAfterSeconds, c.retryMax) << c.args.back();
    }
}

// The cap is 1 << 20 = 1,048,576 bytes and the server sends 3,000,000, so reading stops with a
// "longer than" error. A timeout is a failure but not an abort, so aborted stays false.
TEST(RdapRequest, BodiesOverTheCapAndSlowAnswersFail) {
    FakeRdap server({"--behave", "huge.com=huge:3000000", "--behave", "slow.com=slow:3000"});
    RdapClient client;
    RdapRequestOptions options = Trusting(server);
    options.maxBodyBytes = 1 << 20;
    const RdapHttpAnswer huge = client.get(RdapDomainUrl(server.baseUrl(), "huge.com"), options);
    EXPECT_FALSE(huge.completed);
    EXPECT_NE(huge.error.find("longer than"), std::string::npos) << huge.error;

    options.timeoutMs = 300;
    const RdapHttpAnswer slow = client.get(RdapDomainUrl(server.baseUrl(), "slow.com"), options);
    EXPECT_FALSE(slow.completed);
    EXPECT_FALSE(slow.aborted);
}

// A plain-http server redirecting to the https server is followed. An https server redirecting to
// http is refused before any request is sent, and the plain server's empty log shows that.
TEST(RdapRequest, RedirectsKeepTls) {
    FakeRdap server({"--replies", Replies().path().string()});
    FakeRdap plain({"--plain", "--replies", Replies().path().string()});
    FakeRdap redirecting({"--behave", "down.com=redirect:" + plain.baseUrl() + "domain/example.com"});
    RdapClient client;
    RdapRequestOptions options = Trusting(server);
    FakeRdap toPlain({"--plain", "--behave", "up.com=redirect:" + server.baseUrl() + "domain/example.com"});
    const RdapHttpAnswer upgraded = client.get(RdapDomainUrl(toPlain.baseUrl(), "up.com"), options);
    ASSERT_TRUE(upgraded.completed) << upgraded.error;
    EXPECT_EQ(upgraded.status, 200);
    const RdapHttpAnswer down =
        client.get(RdapDomainUrl(redirecting.baseUrl(), "down.com"), Trusting(redirecting));
    EXPECT_FALSE(down.completed) << "https must never be followed down to http";
    EXPECT_TRUE(plain.requests().empty());
}

// The other thread waits until the server has logged the request, so that abort() lands while
// get() is blocked on the hanging reply.
TEST(RdapRequest, AbortFromAnotherThreadEndsAHangingRequest) {
    FakeRdap server({"--behave", "*=hang"});
    RdapClient client;
    RdapRequestOptions options = Trusting(server);
    options.timeoutMs = 60000;
    std::thread stopper([&] {
        while (server.requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        client.abort();
    });
    const RdapHttpAnswer answer = client.get(RdapDomainUrl(server.baseUrl(), "a.com"), options);
    stopper.join();
    EXPECT_FALSE(answer.completed);
    EXPECT_TRUE(answer.aborted);
    // Sticky until reset, then usable again.
    EXPECT_TRUE(client.get(RdapDomainUrl(server.baseUrl(), "a.com"), options).aborted);
    // Once the abort is cleared, get() no longer reports aborted. The 200 ms timeout makes this
    // last request fail quickly against the hanging server without counting as aborted.
    client.resetAbort();
    options.timeoutMs = 200;
    EXPECT_FALSE(client.get(RdapDomainUrl(server.baseUrl(), "a.com"), options).aborted);
}

// The request goes through a SOCKS proxy with user and password. start() returns 0 on failure.
// With the wrong password, the request fails and the server still holds only the first request, so
// nothing reached it without the proxy's consent.
TEST(RdapRequest, GoesThroughTheCellsSocksProxy) {
    FakeRdap server({"--replies", Replies().path().string()});
    korv::test::SocksServer proxy;
    ASSERT_NE(proxy.start("user", "secret"), 0) << proxy.error();
    RdapClient client;
    RdapRequestOptions options = Trusting(server);
    options.proxyHost = "127.0.0.1";
    options.proxyPort = proxy.port();
    options.proxyUser = "user";
    options.proxyPassword = "secret";
    const RdapHttpAnswer answer = client.get(RdapDomainUrl(server.baseUrl(), "example.com"), options);
    ASSERT_TRUE(answer.completed) << answer.error;
    EXPECT_EQ(answer.status, 200);

    options.proxyPassword = "wrong";
    EXPECT_FALSE(client.get(RdapDomainUrl(server.baseUrl(), "example.com"), options).completed);
    EXPECT_EQ(server.requests().size(), 1u);
}

// Whole scans by RDAP workers against the loopback RDAP server: answers land in the whois
// result fields, a 429 holds the cell for its Retry-After before it asks again, a server
// that keeps refusing bans the cell, and a stop ends a hanging request at once.

#include <map>

#include <gtest/gtest.h>

#include "engine/dispatcher.h"
#include "engine/korv_scanner.h"
#include "engine/scan_control.h"
#include "engine/scan_manager.h"
#include "model/domain_items.h"
#include "model/domain_name.h"
#include "model/zones.h"
#include "support/fake_rdap.h"
#include "support/socks_server.h"
#include "support/temp_dir.h"
#include "whois/rdap_thread.h"
#include "whois/whois_fields.h"

using namespace korv;
using namespace korv::test;
using namespace std::chrono_literals;

namespace {

// A whois source of one RDAP record serving info and guru, as the server table's RDAP
// records are served.
class RdapOnlyScanner : public TKorvScanner {
public:
    // Both fields are static because the registry's factory lambda captures nothing and builds
    // each scanner with no arguments. start() sets base and caFile before the manager exists, and
    // TearDown resets proxy so it does not leak into later tests.
    static inline std::string base, caFile;
    static inline TProxyData proxy;

    // A single slot and the whois field specs give the scanner the whois result columns that the
    // tests read through column().
    RdapOnlyScanner() {
        Active = true;
        TimeOut = 5000;
        SetSlotCount(1);
        SetFields(WhoisFieldSpecs());
    }
    ~RdapOnlyScanner() override { ShutdownQuietly(); }

    // Column 1 holds the row's zone, and only info and guru rows are accepted. That is why
    // skipped.com in the first test is never sent to the server.
    bool ItemFitsServer(const TDomainItems& list, int row, int) const override {
        const int zone = list.GetInt(row, 1);
        return zone == dzInfo || zone == dzGuru;
    }

protected:
    // Each worker is an RDAP thread given the fake server's CA file, so its requests can reach the
    // loopback server.
    std::unique_ptr<TKorvThread> CreateWorker(const TWorkerConfig& config, TRequests history) override {
        net::RdapRequestOptions options;
        options.caFile = caFile;
        return std::make_unique<TRdapThread>(config, std::move(history), options);
    }
    // Every worker asks the fake server's base URL and is allowed 100 requests per 1000 ms. A
    // proxy is set only when a test has filled in a host, so an empty host means direct
    // connections.
    void ConfigureWorker(TWorkerConfig& config) const override {
        config.ServerHost = base;
        config.MaxRequests = 100;
        config.PeriodMs = 1000;
        if (!proxy.Host.empty()) config.Proxy = proxy;
    }
};

class RdapScanTest : public ::testing::Test {
protected:
    // start() must run before add() or runScan(). It fills the scanner statics before building the
    // manager, so the scanner the manager's factory makes already sees the server's URL and CA
    // file.
    void start(const std::vector<std::string>& serverArgs) {
        server = std::make_unique<FakeRdap>(serverArgs);
        RdapOnlyScanner::base = server->baseUrl();
        RdapOnlyScanner::caFile = server->caFile();
        manager = std::make_unique<TScanManager>(
            dispatcher,
            std::vector<SourceRegistryEntry>{
                {[]() -> std::unique_ptr<TKorvScanner> { return std::make_unique<RdapOnlyScanner>(); },
                 "Whois", "Whois", 3, ""}});
        list = &manager->NewList();
        control = std::make_unique<ScanControl>(*manager, *list);
    }
    // The control is reset before the manager because it was built on the manager and on the
    // manager's list.
    void TearDown() override {
        control.reset();
        manager.reset();
        RdapOnlyScanner::proxy = {};
    }
    // A name that fails to parse stops only this helper through ASSERT_TRUE, so nothing is added,
    // and the failing name is printed.
    void add(const std::vector<std::string>& names) {
        TDomainArray parsed;
        for (const std::string& n : names) {
            TDomainName name;
            ASSERT_TRUE(ParseDomainName(n, name)) << n;
            parsed.push_back(name);
        }
        list->AddNames(parsed, -1);
    }
    // Turns a whois field id into the list column that source 0 uses for it.
    int column(int field) const { return manager->Source(0).FieldColumn(field); }
    int state(int row) const { return list->GetInt(row, column(wfState)); }
    // Pumps the dispatcher in 5 ms slices and ticks the control every kTickMs until the passes are
    // done. The first tick comes at once because nextTick starts at now. Returns false when the
    // deadline passes, so callers can ASSERT on it.
    bool runScan(std::chrono::milliseconds timeout = 30s) {
        using Clock = std::chrono::steady_clock;
        control->StartScan(false, false);
        const auto deadline = Clock::now() + timeout;
        auto nextTick = Clock::now();
        while (!control->PassesDone()) {
            if (Clock::now() >= deadline) return false;
            dispatcher.runFor(5ms);
            if (Clock::now() >= nextTick) {
                control->Tick();
                nextTick = Clock::now() + std::chrono::milliseconds(ScanControl::kTickMs);
            }
        }
        return true;
    }

    // The fake server is pointed at this directory with --replies; each file is named after the
    // domain it answers, plus ".json".
    TempDir replies;
    std::unique_ptr<FakeRdap> server;
    LoopDispatcher dispatcher;
    std::unique_ptr<TScanManager> manager;
    TDomainItems* list = nullptr;
    std::unique_ptr<ScanControl> control;
};

} // namespace

TEST_F(RdapScanTest, AnswersLandInTheWhoisColumns) {
    replies.write("taken.guru.json", R"({"objectClassName":"domain","ldhName":"TAKEN.GURU","handle":"D1-GURU",
        "status":["client transfer prohibited"],
        "events":[{"eventAction":"registration","eventDate":"2015-04-01T10:00:00Z"},
                  {"eventAction":"expiration","eventDate":"2099-04-01T10:00:00Z"}],
        "entities":[{"roles":["registrar"],"vcardArray":["vcard",[["fn",{},"text","Registrar One"]]],
                     "publicIds":[{"type":"IANA Registrar ID","identifier":"1234"}]}],
        "nameservers":[{"ldhName":"NS1.EXAMPLE.NET"}]})");
    // This reply names a different domain than the one asked, so the scanner must not take it as
    // an answer for wrong.info.
    replies.write("wrong.info.json", R"({"objectClassName":"domain","ldhName":"other.info"})");
    start({"--replies", replies.path().string()});
    // free.info has no reply file, yet it is expected to come out free.
    add({"taken.guru", "free.info", "wrong.info", "skipped.com"});
    ASSERT_TRUE(runScan());
    EXPECT_EQ(state(0), dsDelegated);
    EXPECT_EQ(list->GetString(0, column(wfRegistrar)), "Registrar One");
    EXPECT_EQ(list->GetInt(0, column(wfRegIanaId)), 1234);
    EXPECT_EQ(list->GetString(0, column(wfNServer)), "ns1.example.net");
    EXPECT_EQ(list->GetString(0, column(wfRegDmnId)), "D1-GURU");
    EXPECT_EQ(state(1), dsFree);
    EXPECT_EQ(state(2), rcErrNotRecogn) << "an answer about another name is no verdict";
    // Three passes retry the failure; the free and taken names are asked once.
    std::map<std::string, int> asked;
    // Counts how many requests the server logged for each name.
    for (const FakeRdapRequest& r : server->requests()) ++asked[r.name];
    EXPECT_EQ(asked["taken.guru"], 1);
    EXPECT_EQ(asked["free.info"], 1);
    EXPECT_EQ(asked["wrong.info"], 3);
    EXPECT_EQ(asked.count("skipped.com"), 0u);
}

TEST_F(RdapScanTest, A429HoldsTheCellForItsRetryAfterThenAsksAgain) {
    // Two answers per 3 s: the third name is refused until the window has passed, which
    // is when the server says to ask again.
    start({"--limit", "2/3000", "--retry-after", "3"});
    add({"a.info", "b.info", "c.info", "d.info"});
    ASSERT_TRUE(runScan(60s));
    for (int row = 0; row < 4; ++row) EXPECT_EQ(state(row), dsFree) << row;
    const std::vector<FakeRdapRequest> log = server->requests();
    // After each 429 the next request comes no sooner than the Retry-After asked.
    int limited = 0;
    // The loop stops one entry early so log[i + 1] always exists. Each gap is measured in
    // milliseconds against the 3 s Retry-After.
    for (size_t i = 0; i + 1 < log.size(); ++i)
        if (log[i].action == "limited") {
            ++limited;
            EXPECT_GE(log[i + 1].t - log[i].t, 3000.0) << "request " << i + 1;
        }
    EXPECT_GE(limited, 1);
}

TEST_F(RdapScanTest, AServerThatKeepsRefusingBansTheCell) {
    // Every request is answered 429 with a one-second Retry-After.
    start({"--behave", "*=429", "--retry-after", "1"});
    add({"a.info", "b.info"});
    ASSERT_TRUE(runScan(60s));
    EXPECT_TRUE(manager->Source(0).IsCellBanned(0, 0));
    // The request count equals kRdapOverLimitRetries: once the cell is banned, nothing more is
    // sent.
    EXPECT_EQ(server->requests().size(), size_t(kRdapOverLimitRetries));
    EXPECT_EQ(state(0), rcErrBanned);
}

TEST_F(RdapScanTest, TheCellsProxyCarriesTheRequests) {
    SocksServer socks;
    ASSERT_NE(socks.start(), 0) << socks.error();
    // The proxy statics are set before start(), so ConfigureWorker hands the SOCKS address to
    // every worker.
    RdapOnlyScanner::proxy.Host = "127.0.0.1";
    RdapOnlyScanner::proxy.Port = socks.port();
    start({});
    add({"a.info"});
    ASSERT_TRUE(runScan());
    EXPECT_EQ(state(0), dsFree);
    socks.stop();
    add({"b.info"});
    ASSERT_TRUE(runScan());
    EXPECT_EQ(state(1), rcErrNotAccess) << "with the proxy gone nothing goes direct";
    // Only a.info reached the server: b.info failed at the stopped proxy instead of being sent
    // directly.
    EXPECT_EQ(server->requests().size(), 1u);
}

TEST_F(RdapScanTest, StopEndsAHangingRequestPromptly) {
    start({"--behave", "*=hang"});
    add({"a.info"});
    control->StartScan(false, false);
    const auto until = std::chrono::steady_clock::now() + 10s;
    // Waits up to 10 s for the hanging request to be logged, so the stop below happens while that
    // request is still open.
    while (server->requests().empty() && std::chrono::steady_clock::now() < until) {
        dispatcher.runFor(5ms);
        control->Tick();
    }
    ASSERT_EQ(server->requests().size(), 1u);
    control->StopScan();
    // Waits for the source's workers to end; the request can only finish this way, because the
    // server never answers.
    manager->Source(0).StopAndWaitAll();
    EXPECT_FALSE(manager->Source(0).IsRunning());
}

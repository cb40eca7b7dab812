// Whole scans against fakewhois on loopback: queueing, passes, request limits seen
// at the server, bans, referrals, failures, pause and stop.

#include <algorithm>
#include <chrono>
#include <map>

#include <gtest/gtest.h>

#include "base/date_time.h"
#include "model/domain_codes.h"
#include "settings/ini_file.h"
#include "support/fake_whois.h"
#include "support/scan_fixture.h"
#include "support/temp_dir.h"
#include "whois/whois_scanner.h"

using namespace korv;
using namespace korv::test;
using namespace std::chrono_literals;

namespace {

// A reply for a registered .ru name, written below to a .tmpl file; %NAME_UPPER% is left for the
// fake server.
constexpr const char* kRuRegistered = "domain:        %NAME_UPPER%\r\n"
                                      "nserver:       ns1.example-hosting.ru.\r\n"
                                      "state:         REGISTERED, DELEGATED, VERIFIED\r\n"
                                      "org:           Example LLC\r\n"
                                      "registrar:     EXAMPLE-RU\r\n"
                                      "created:       2004-03-03T21:00:00Z\r\n"
                                      "paid-till:     2099-03-03T21:00:00Z\r\n"
                                      "source:        TCI\r\n";
constexpr const char* kRegionalFree = "Domain not found.\r\n";

// Largest number of queries the server saw within any `periodMs` window.
size_t busiestWindow(const std::vector<FakeWhoisQuery>& log, double periodMs) {
    // A two-pointer sliding window over a log ordered by time. i moves up until the window spans
    // less than periodMs, and j - i + 1 queries remain. Worked: times 0, 100 and 500 with a period
    // of 440 give a count of 2 at j = 2, since 500 - 0 ≥ 440 drops the first query.
    size_t most = 0;
    for (size_t i = 0, j = 0; j < log.size(); ++j) {
        while (log[j].t - log[i].t >= periodMs)
            ++i;
        most = std::max(most, j - i + 1);
    }
    return most;
}

// names("a", 3, "msk.ru") gives a0.msk.ru, a1.msk.ru and a2.msk.ru.
std::vector<std::string> names(const std::string& stem, int count, const std::string& zone) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(stem + std::to_string(i) + "." + zone);
    return out;
}

class ScanTest : public ::testing::Test {
protected:
    TempDir replies;
};

} // namespace

TEST_F(ScanTest, ScanAllFindsStatesAndAnnouncesEachRowsResult) {
    replies.write("taken.ru.tmpl", kRuRegistered);
    replies.write("default.msk.ru", kRegionalFree);
    FakeWhois server({"--replies", replies.path().string()});
    ScanRig rig;
    rig.pointServersAt(server.hostPort());
    // The Cyrillic name is expected at the server in its xn-- form, as the query check below
    // shows.
    rig.addNames({"taken.ru", "free.ru", "пример.рф", "office.msk.ru", "nobody.de"});
    rig.control().StartScan(false, false);
    ASSERT_TRUE(rig.runScan());

    EXPECT_EQ(rig.state(0), dsDelegated);
    EXPECT_EQ(rig.state(1), dsFree);
    EXPECT_EQ(rig.state(2), dsFree);
    EXPECT_EQ(rig.state(3), dsFree);
    EXPECT_EQ(rig.state(4), rcErrNoServer) << "no server serves de: the row says so";
    EXPECT_EQ(rig.list().GetString(0, rig.fieldOf("Registrar")), "EXAMPLE-RU");
    EXPECT_EQ(rig.list().GetInt(0, rig.fieldOf("Proxy")), 1);
    EXPECT_GT(rig.list().GetDate(0, rig.fieldOf("RequestTime")), 0);
    // Server 9 is the one the scan uses for msk.ru rows.
    EXPECT_EQ(rig.list().GetInt(3, rig.fieldOf("Server")), 9);
    // "Waiting..." and the result may reach one tick together; the last raise shows
    // the final state.
    for (int row = 0; row < 4; ++row) {
        // changes and lastSeenState record what the rig saw each time a row's change was
        // announced.
        EXPECT_GE(rig.changes.at(size_t(row)), 1) << row;
        EXPECT_EQ(rig.lastSeenState.at(size_t(row)), rig.state(row)) << row;
    }

    const auto log = server.queries();
    std::multiset<std::string> asked;
    for (const auto& q : log)
        asked.insert(q.line);
    EXPECT_EQ(asked, (std::multiset<std::string>{"taken.ru", "free.ru", "xn--e1afmkfd.xn--p1ai",
                                                 "office.msk.ru"}));
    EXPECT_FALSE(rig.control().IsBusy());
}

TEST_F(ScanTest, ACellKeepsItsLimitAtTheServerAcrossWorkersAndRestarts) {
    // Server 9 allows 20 requests per 11 s; scaled to 20 per 440 ms.
    const double timeScale = 0.04;
    const double periodMs = 440;
    replies.write("default", kRegionalFree);
    FakeWhois server({"--replies", replies.path().string()});
    TempDir settingsDir;
    IniFile settings((settingsDir.path() / "korv.ini").string());

    {
        ScanRig rig;
        rig.manager().LoadSettings(settings);
        rig.pointServersAt(server.hostPort());
        rig.whois().SetRateLimitTimeScale(timeScale);
        rig.addNames(names("a", 30, "msk.ru"));
        rig.control().StartScan(false, false);
        ASSERT_TRUE(rig.runScan());
        for (int row = 0; row < 30; ++row)
            ASSERT_EQ(rig.state(row), dsFree);
        rig.manager().SaveSettings(settings);
    }
    // The first run's request history for server 9, slot 0 must reach the settings so the second
    // run starts from it.
    EXPECT_TRUE(settings.valueExists("Whois.Requests", "Count9.0"));
    {
        // A new program run: the saved history makes the first worker wait.
        ScanRig rig;
        rig.manager().LoadSettings(settings);
        rig.pointServersAt(server.hostPort());
        rig.whois().SetRateLimitTimeScale(timeScale);
        rig.addNames(names("b", 25, "msk.ru"));
        rig.control().StartScan(false, false);
        ASSERT_TRUE(rig.runScan());
    }
    const auto log = server.queries();
    // 30 names from the first run plus 25 from the second.
    ASSERT_EQ(log.size(), 55u);
    EXPECT_LE(busiestWindow(log, periodMs), 20u);
    // With at most 20 requests per window, 55 requests fill two windows and spill into a third. So
    // the last request comes at least 2 × 440 ms after the first.
    EXPECT_GE(log.back().t - log.front().t, 2 * periodMs) << "55 requests need three windows";
}

TEST_F(ScanTest, ARateLimitReplyBansTheCellUntilTheBansAreCleared) {
    replies.write("default", kRegionalFree);
    // The server answers two requests per 60 s, so the third request is refused well inside the
    // window.
    FakeWhois strict({"--replies", replies.path().string(), "--limit", "2", "--period", "60000"});
    ScanRig rig;
    rig.pointServersAt(strict.hostPort());
    rig.addNames(names("c", 5, "msk.ru"));
    rig.control().StartScan(false, false);
    ASSERT_TRUE(rig.runScan()) << "a banned cell does not keep the scan from ending";
    EXPECT_EQ(rig.state(0), dsFree);
    EXPECT_EQ(rig.state(1), dsFree);
    EXPECT_EQ(rig.state(2), rcErrBanned);
    // Row 3 is still waiting: once the cell was banned, it was never sent.
    EXPECT_EQ(rig.state(3), rcWait4Request);
    EXPECT_TRUE(rig.manager().HasBans());
    EXPECT_TRUE(rig.whois().IsCellBanned(9, 0));
    EXPECT_EQ(strict.queries().size(), 3u) << "nothing is asked of a banned server";

    // Bans survive in the settings, keyed by the proxy entry's text.
    IniFile settings;
    rig.manager().SaveSettings(settings);
    EXPECT_EQ(settings.readString("Whois.Slots", "SlotIsBanned9.0", ""), "1");

    FakeWhois relaxed({"--replies", replies.path().string()});
    rig.pointServersAt(relaxed.hostPort());
    rig.manager().ClearBans();
    EXPECT_FALSE(rig.manager().HasBans());
    // The second argument restricts the rescan to unknown rows, so the two rows already found free
    // are not queued.
    rig.control().StartScan(false, true);
    ASSERT_TRUE(rig.runScan());
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(rig.state(row), dsFree) << row;
    // Rows 2, 3 and 4 are asked; rows 0 and 1 were already known.
    EXPECT_EQ(relaxed.queries().size(), 3u) << "only the unknown rows are asked again";
}

TEST_F(ScanTest, ASilentServerEndsInNoResponseAfterThreePasses) {
    FakeWhois silent({"--action", "hang"});
    ScanRig rig;
    rig.pointServersAt(silent.hostPort());
    // A 200 timeout keeps the three passes short against a server that never answers.
    rig.whois().TimeOut = 200;
    rig.addNames({"quiet.msk.ru"});
    rig.control().StartScan(false, false);
    ASSERT_TRUE(rig.runScan());
    EXPECT_EQ(rig.state(0), rcErrNotAccess);
    EXPECT_EQ(silent.queries().size(), 3u) << "one request per pass";
}

TEST_F(ScanTest, ARefusedConnectionFailsTheRowAndStillCountsAgainstTheLimit) {
    FakeWhois refusing({"--refuse"});
    ScanRig rig;
    rig.pointServersAt(refusing.hostPort());
    rig.addNames(names("r", 3, "msk.ru"));
    rig.control().StartScan(false, false);
    ASSERT_TRUE(rig.runScan());
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(rig.state(row), rcErrNotAccess);
    // Every attempt is stored as a request for server 9, slot 0, even when the connection was
    // refused.
    EXPECT_EQ(rig.whois().SavedRequests(9, 0).size(), 9u) << "3 rows x 3 passes, all counted";
}

TEST_F(ScanTest, AReferralMakesTwoConnectionsAndOneTimeStamp) {
    TempDir registrarReplies;
    registrarReplies.write("default", "Registrant Name: Jane Example\r\n");
    FakeWhois registrar({"--replies", registrarReplies.path().string()});
    replies.write("default.com.tmpl", "   Domain Name: %NAME_UPPER%\r\n"
                                      "   Registrar: EXAMPLE REGISTRAR\r\n"
                                      "   Whois Server: 127.0.0.1\r\n"
                                      "   Name Server: NS1.EXAMPLE.COM\r\n"
                                      "   Expiration Date: 20-jul-2099\r\n"
                                      "   Creation Date: 15-sep-1997\r\n");
    FakeWhois registry({"--replies", replies.path().string()});
    ScanRig rig;
    rig.pointServersAt(registry.hostPort());
    rig.whois().SetReferralPort(registrar.port());
    rig.addNames({"example.com"});
    rig.control().StartScan(false, false);
    ASSERT_TRUE(rig.runScan());
    EXPECT_EQ(rig.state(0), dsDelegated);
    EXPECT_EQ(rig.list().GetString(0, rig.fieldOf("Person")), "Jane Example");
    ASSERT_EQ(registry.queries().size(), 1u);
    EXPECT_EQ(registry.queries()[0].line, "domain example.com");
    ASSERT_EQ(registrar.queries().size(), 1u);
    EXPECT_EQ(registrar.queries()[0].line, "example.com") << "no prefix for the referral";
    // Two connections are made, but server 7's history holds one time stamp.
    EXPECT_EQ(rig.whois().SavedRequests(7, 0).size(), 1u);
}

TEST_F(ScanTest, SkipsNotAuthorizedAndDeletedRowsAndRowsTakenWhileWaiting) {
    replies.write("default", kRegionalFree);
    FakeWhois server({"--replies", replies.path().string()});
    ScanRig rig;
    rig.pointServersAt(server.hostPort());
    rig.addNames({"one.msk.ru", "denied.msk.ru", "gone.msk.ru", "two.msk.ru"});
    TDomainItems& list = rig.list();
    // Rows are marked waiting directly, and StartWaiting offers them without a StartScan.
    for (int row = 0; row < 4; ++row)
        list.SetInt(row, rig.stateField(), rcWait4Request);
    list.SetInt(1, rig.stateField(), rcErrNotAuthorized);
    list.DeleteRow(2);
    list.StartWaiting();
    ASSERT_TRUE(rig.runUntil([&] { return !rig.manager().IsScanning(); }));

    EXPECT_EQ(rig.state(0), dsFree);
    EXPECT_EQ(rig.state(1), rcErrNotAuthorized);
    EXPECT_EQ(rig.state(3), dsFree);
    std::vector<std::string> asked;
    for (const auto& q : server.queries())
        asked.push_back(q.line);
    EXPECT_EQ(asked, (std::vector<std::string>{"one.msk.ru", "two.msk.ru"}));
}

TEST_F(ScanTest, AWaitingWorkerDropsARowThatWasTakenMeanwhile) {
    replies.write("default", kRegionalFree);
    FakeWhois server({"--replies", replies.path().string()});

    ScanRig rig;
    rig.pointServersAt(server.hostPort());
    // 20 requests per 2 s: the 21st row waits, and is taken by someone else.
    rig.whois().SetRateLimitTimeScale(2000.0 / 11000.0);
    rig.addNames(names("w", 21, "msk.ru"));
    rig.control().StartScan(false, false);
    // Waits until 20 queries have gone out and row 19's state is non-negative; row 20 is then the
    // one held by the full window.
    ASSERT_TRUE(rig.runUntil([&] { return server.queries().size() >= 20 && rig.state(19) >= 0; }));
    rig.list().SetInt(20, rig.stateField(), rcRequested);
    const auto taken = std::chrono::steady_clock::now();
    ASSERT_TRUE(rig.runUntil([&] { return !rig.manager().IsScanning(); }, 5s));
    // 1500 ms is shorter than the 2 s window, so the worker must have dropped the row rather than
    // waited for the window.
    EXPECT_LT(std::chrono::steady_clock::now() - taken, 1500ms) << "gave the row up, no wait";
    EXPECT_EQ(server.queries().size(), 20u);
    EXPECT_EQ(rig.state(20), rcRequested);
}

TEST_F(ScanTest, PauseStopsWorkersPromptlyAndStopClearsQueuedRows) {
    FakeWhois silent({"--action", "hang"});
    ScanRig rig;
    rig.pointServersAt(silent.hostPort());
    rig.whois().TimeOut = 60000;
    rig.addNames({"a.msk.ru", "b.msk.ru", "c.ru"});
    rig.control().StartScan(false, false);
    // Waits until two hanging requests are open on the server, so the pause has live sockets to
    // end.
    ASSERT_TRUE(rig.runUntil([&] { return silent.queries().size() >= 2; }));
    EXPECT_TRUE(rig.manager().IsScanning());

    const auto paused = std::chrono::steady_clock::now();
    rig.control().SetPaused(true);
    ASSERT_TRUE(rig.runUntil([&] { return !rig.manager().IsScanning(); }, 5s));
    // The 60000 timeout cannot be what ended the workers within a second.
    EXPECT_LT(std::chrono::steady_clock::now() - paused, 1000ms) << "sockets are aborted";
    EXPECT_TRUE(rig.control().IsBusy()) << "paused counts as busy";
    rig.control().Tick();
    EXPECT_FALSE(rig.control().PassesDone()) << "passes wait while paused";

    rig.control().SetPaused(false);
    EXPECT_EQ(rig.whois().PassCount.load(), 3) << "resuming resets the pass counts";
    rig.control().StopScan();
    ASSERT_TRUE(rig.runUntil([&] { return !rig.manager().IsScanning(); }, 5s));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(rig.state(row), rcNotRequested) << row;
}

TEST_F(ScanTest, AWorkerWalksTheListAsOftenAsItsSourcesPassCount) {
    FakeWhois silent({"--action", "hang"});
    ScanRig rig;
    rig.pointServersAt(silent.hostPort());
    rig.whois().TimeOut = 100;
    rig.addNames({"first.msk.ru", "second.msk.ru"});
    for (int passes : {1, 3}) {
        // Sets the number of times the worker walks the list. Each walk asks both rows once, so
        // the server sees 2 × passes new queries.
        rig.whois().PassCount = passes;
        for (int row = 0; row < 2; ++row)
            rig.list().SetInt(row, rig.stateField(), rcWait4Request);
        const size_t before = silent.queries().size();
        rig.list().StartWaiting(); // one offer; the worker wraps around by itself
        ASSERT_TRUE(rig.runUntil([&] { return !rig.manager().IsScanning(); }));
        EXPECT_EQ(silent.queries().size() - before, size_t(2 * passes)) << passes << " passes";
    }
}

TEST_F(ScanTest, NoMoreWorkersRunThanMaxThreads) {
    replies.write("default.msk.ru", kRegionalFree);
    FakeWhois server({"--replies", replies.path().string(), "--delay", "50"});
    ScanRig rig;
    rig.pointServersAt(server.hostPort());
    rig.manager().MaxThreads = 1;
    rig.addNames({"a.ru", "b.com", "c.msk.ru", "d.ru"});
    rig.control().StartScan(false, false);
    int most = 0;
    // Records the highest number of workers seen running. The predicate also ticks the control, so
    // the passes can finish.
    ASSERT_TRUE(rig.runUntil([&] {
        most = std::max(most, rig.whois().RunningCount());
        return rig.control().Tick(), rig.control().PassesDone();
    }));
    EXPECT_EQ(most, 1);
    EXPECT_EQ(rig.state(0), dsFree);
    EXPECT_EQ(rig.state(3), dsFree);
}

TEST_F(ScanTest, OnlyTheSelectedRowsAreQueued) {
    ScanRig rig; // no server serves "de": a queued row says so at once
    rig.addNames({"a.de", "b.de", "c.de", "d.de", "e.de"});
    // Row 4 is deleted before the start, and 9 lies past the last row. So of {1, 3, 4, 9} only
    // rows 1 and 3 are queued.
    rig.list().DeleteRow(4);
    rig.control().StartScan(true, false, {1, 3, 4, 9});
    EXPECT_EQ(rig.state(0), rcNotRequested);
    EXPECT_EQ(rig.state(1), rcErrNoServer);
    EXPECT_EQ(rig.state(2), rcNotRequested);
    EXPECT_EQ(rig.state(3), rcErrNoServer);
    // A full start then queues the rest, including rows 0 and 2.
    rig.control().StartScan(false, false);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(rig.state(row), rcErrNoServer) << row;
}

TEST_F(ScanTest, NamesNoRegistryCouldTakeAreNeverSent) {
    replies.write("default", kRegionalFree);
    FakeWhois server({"--replies", replies.path().string()});
    ScanRig rig;
    rig.pointServersAt(server.hostPort());
    // Three of these names have hyphens the tests expect to be rejected without a request; only
    // ok.msk.ru is sent.
    rig.addNames({"--.msk.ru", "ab--cd.msk.ru", "ok.msk.ru", "-x.msk.ru"});
    rig.control().StartScan(false, false);
    ASSERT_TRUE(rig.runScan());
    EXPECT_EQ(rig.state(0), dsUnavailable);
    EXPECT_EQ(rig.state(1), dsUnavailable);
    EXPECT_EQ(rig.state(2), dsFree);
    EXPECT_EQ(rig.state(3), dsUnavailable);
    ASSERT_EQ(server.queries().size(), 1u);
    EXPECT_EQ(server.queries()[0].line, "ok.msk.ru");
    // Rejected names add no time stamp to server 9's history.
    EXPECT_EQ(rig.whois().SavedRequests(9, 0).size(), 1u) << "no turn of the limit is used";
}

TEST_F(ScanTest, TwoScannersInOneProcessKeepTheirOwnHostsAndTimeScales) {
    replies.write("default", kRegionalFree);
    FakeWhois first({"--replies", replies.path().string()});
    FakeWhois second({"--replies", replies.path().string()});
    // Server 9 allows 20 requests per 11 s: 20 per 440 ms for the first scanner.
    const double firstPeriodMs = 440;
    ScanRig one;
    one.pointServersAt(first.hostPort());
    // The scales differ by a factor of 40, so a scanner reading the other's scale would show in
    // the timing check below.
    one.whois().SetRateLimitTimeScale(0.04);
    ScanRig two; // set up after the first: it must not redirect or speed up the first
    two.pointServersAt(second.hostPort());
    two.whois().SetRateLimitTimeScale(0.001);

    one.addNames(names("one", 25, "msk.ru"));
    one.control().StartScan(false, false);
    two.addNames(names("two", 3, "msk.ru"));
    two.control().StartScan(false, false);
    ASSERT_TRUE(one.runScan());
    ASSERT_TRUE(two.runScan());

    const auto firstLog = first.queries();
    ASSERT_EQ(firstLog.size(), 25u);
    EXPECT_EQ(firstLog.front().line.substr(0, 3), "one");
    EXPECT_LE(busiestWindow(firstLog, firstPeriodMs), 20u);
    // 25 requests exceed one window of 20, so the first server's log must span at least one 440 ms
    // period.
    EXPECT_GE(firstLog.back().t - firstLog.front().t, firstPeriodMs) << "its own time scale";
    ASSERT_EQ(second.queries().size(), 3u);
    EXPECT_EQ(second.queries().front().line.substr(0, 3), "two");
    const int server = one.fieldOf("Server");
    // The Server column shows each rig's own host:port.
    EXPECT_EQ(one.list().DisplayText(0, server), first.hostPort());
    EXPECT_EQ(two.list().DisplayText(0, server), second.hostPort());
}

namespace korv::test {
namespace {

// Installs a table for the scanners made while it lives, and the built-in one after.
struct InstalledTable {
    explicit InstalledTable(std::vector<TWhoisServer> records) {
        InstallWhoisServerTable(std::make_shared<const TWhoisServerTable>(std::move(records)));
    }
    ~InstalledTable() { InstallWhoisServerTable(nullptr); }
};

TEST(ScanLimits, ASpentDailyQuotaHoldsTheCellWhileItsShortLimitWouldAllowMore) {
    // Copies the built-in records and appends a test record, which the table installed below uses
    // for the lifetime of this test.
    std::vector<TWhoisServer> records(WhoisServers.begin(), WhoisServers.end());
    TWhoisServer daily;
    daily.Host = "whois.daily.example";
    daily.Zones = TZoneSet::of({dzDe});
    daily.MaxRequests = 50;
    daily.PeriodMs = 1000;
    // Three requests per 3600000 ms, on top of the short limit of 50 per 1000 ms.
    daily.LongLimit = {3, 3600000};
    daily.Rules.FreeTexts = {"Status: free"};
    daily.Rules.DateFormats = {1};
    records.push_back(daily);
    InstalledTable installed(std::move(records));

    TempDir replies;
    replies.write("default.de", "Domain: x.de\r\nStatus: free\r\n");
    FakeWhois server({"--replies", replies.path().string()});
    ScanRig rig;
    // Only record 10 is pointed at the fake server; its saved requests are read at the end.
    rig.pointServersAt(server.hostPort(), {10});
    rig.addNames({"a.de", "b.de", "c.de", "d.de", "e.de"});
    rig.control().StartScan(false, false);
    auto freeRows = [&] {
        int n = 0;
        for (int row = 0; row < 5; ++row)
            n += rig.state(row) == dsFree;
        return n;
    };
    ASSERT_TRUE(rig.runUntil([&] { return freeRows() == 3; }));
    // Well past the short period: the quota still holds the last two names back.
    rig.runUntil([] { return false; }, std::chrono::milliseconds(1500));
    EXPECT_EQ(freeRows(), 3);
    EXPECT_EQ(server.queries().size(), 3u);
    rig.control().StopScan();
    // Waits for the workers to end before reading the cell's stored requests.
    rig.runUntil([&] { return rig.whois().RunningCount() == 0; });
    EXPECT_EQ(rig.whois().SavedRequests(10, 0).size(), 3u) << "the cell keeps the day's requests";
}

} // namespace
} // namespace korv::test

// What the status bar reports: rows done, failing and retried, and which server's
// limit holds the scan back for how long.
TEST_F(ScanTest, ProgressCountsDoneFailingAndRetriedRowsAndNamesTheLimitThatWaits) {
    replies.write("default.msk.ru", kRegionalFree);
    FakeWhois answering({"--replies", replies.path().string()});
    FakeWhois silent({"--action", "hang"});
    ScanRig rig;
    // Every server is pointed at the silent one first, then server 9, the msk.ru server, is
    // pointed at the answering one. So b.ru hangs and the .msk.ru names get answers.
    rig.pointServersAt(silent.hostPort());
    rig.pointServersAt(answering.hostPort(), {9});
    rig.whois().TimeOut = 200;
    rig.addNames({"a.msk.ru", "b.ru", "c.msk.ru"});
    rig.list().SetInt(2, rig.stateField(), dsDelegated); // known: not part of the scan
    // Only unknown rows are queued, so the delegated row 2 is left out and the count is 2.
    rig.control().StartScan(false, true);
    EXPECT_EQ(rig.control().Progress().rows, 2);
    ASSERT_TRUE(rig.runScan());

    ScanProgress progress = rig.control().Progress();
    EXPECT_EQ(progress.rows, 2);
    EXPECT_EQ(progress.done, 1);
    EXPECT_EQ(progress.failing, 1);
    EXPECT_GE(progress.retried, 2) << "b.ru was asked again in the later passes";
    EXPECT_EQ(progress.asking, 0);
    // One done row out of two gives 50 percent.
    EXPECT_EQ(progress.percent, 50) << "after the scan too";
    EXPECT_TRUE(progress.waitingFor.empty());

    // The answering server's window is full: its worker waits, and says for how long.
    const TWhoisServer& limited = WhoisServers[9];
    // Fills server 9's slot-0 history with MaxRequests time stamps from now, so its window is full
    // before the next request.
    rig.whois().SetSavedRequests(9, 0, TRequests(limited.MaxRequests, NowLocal()));
    rig.list().SetInt(0, rig.stateField(), rcWait4Request);
    rig.control().StartScan(false, true);
    ASSERT_TRUE(rig.runUntil([&] { return !rig.control().Progress().waitingFor.empty(); }, 5s));
    progress = rig.control().Progress();
    EXPECT_EQ(progress.waitingFor, answering.hostPort());
    EXPECT_GT(progress.waitSeconds, 0);
    // The wait is at most the period rounded up to whole seconds. Worked: a period of 11000 ms
    // gives (11000 + 999) / 1000 = 11.
    EXPECT_LE(progress.waitSeconds, (limited.PeriodMs + 999) / 1000);
    EXPECT_EQ(progress.done, 0);

    rig.control().StopScan();
    ASSERT_TRUE(rig.runScan());
    EXPECT_EQ(rig.control().Progress().done, 0) << "stopped rows were not done";
    // Only the first scan's a.msk.ru reached the answering server; the row queued later was
    // stopped before it was sent.
    EXPECT_EQ(answering.queries().size(), 1u);
}

// Whole scans against fakewhois on loopback.
//
// ScanAtTheLimits: a few thousand names over all ten whois servers, each served by
// its own fakewhois that enforces the server's real limit with the period scaled
// down. Reports the achieved request rate against the ceiling (the sum of the
// limits' allowed rates), the queries any server saw over its limit (must be 0)
// and the CPU time per request.
//
// MillionRowList: a million rows of which most need no request; the pass tick and
// the workers' row search must stay cheap.
//
// IdleUnderTheLimits: a million rows, a thousand of them queued behind a request
// limit: what a pass tick and a sweep cost while the scan waits.
//
// TwentyRecordsAtTheirLimits: 2,000 names over twenty records of the shipped server
// table, each record served by its own fakewhois that enforces its limit (scaled).
// Reports the scan's time against the slowest record's floor (the least time its
// names need under its limit; the ratio should stay within 1.1) and the queries any
// server saw over its limit (must be 0).

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include "model/domain_codes.h"
#include "support/fake_whois.h"
#include "support/scan_fixture.h"
#include "support/temp_dir.h"
#include "whois/whois_scanner.h"
#include "whois/whois_server_file.h"
#include "whois/whois_servers.h"

using namespace korv;
using namespace korv::test;

namespace {

constexpr double kTimeScale = 0.01; // 30 per 65 s becomes 30 per 650 ms

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int32_t scaledPeriodMs(int32_t periodMs) {
    static TWhoisScanner scaled;
    scaled.SetRateLimitTimeScale(kTimeScale);
    return scaled.ScaledPeriodMs(periodMs);
}

double allowedRate(int server) {
    const TWhoisServer& s = WhoisServers[size_t(server)];
    return s.MaxRequests / (scaledPeriodMs(s.PeriodMs) / 1000.0);
}

// Names in proportion to what the servers of each zone group can answer, so that
// every server stays busy until the end.
std::vector<std::string> mixedNames(int total) {
    double ru = 0, com = 0, regional = 0;
    for (int s = 0; s <= 6; ++s)
        ru += allowedRate(s);
    com = allowedRate(7) + allowedRate(8);
    regional = allowedRate(9);
    const double sum = ru + com + regional;
    std::vector<std::string> names;
    const auto add = [&](const char* stem, const char* zone, double share) {
        const int count = int(total * share / sum);
        for (int i = 0; i < count; ++i)
            names.push_back(std::string(stem) + std::to_string(i) + "." + zone);
    };
    add("bench", "ru", ru);
    add("bench", "com", com);
    add("bench", "msk.ru", regional);
    return names;
}

void ScanAtTheLimits(benchmark::State& state) {
    TempDir replies;
    replies.write("default.ru", "No entries found for the selected source(s).\r\n");
    replies.write("default.com.tmpl", "No match for \"%NAME_UPPER%\".\r\n");
    replies.write("default.msk.ru", "Domain not found.\r\n");
    // One server per table entry, enforcing that entry's limit. It measures arrival
    // times, which lag the client's own clock slightly: give it a hair less period.
    std::vector<std::unique_ptr<FakeWhois>> servers;
    double ceiling = 0;
    for (int s = 0; s < kWhoisServerCount; ++s) {
        const TWhoisServer& entry = WhoisServers[size_t(s)];
        const int period = scaledPeriodMs(entry.PeriodMs);
        servers.push_back(std::make_unique<FakeWhois>(std::vector<std::string>{
            "--replies", replies.path().string(), "--limit", std::to_string(entry.MaxRequests),
            "--period", std::to_string(period - 2), "--limit-text",
            entry.RateLimitText.empty() ? "limited" : std::string(entry.RateLimitText)}));
        ceiling += allowedRate(s);
    }
    const std::vector<std::string> names = mixedNames(int(state.range(0)));

    double seconds = 0, cpu = 0;
    size_t requests = 0;
    for (auto _ : state) {
        ScanRig rig;
        rig.whois().SetRateLimitTimeScale(kTimeScale);
        for (int s = 0; s < kWhoisServerCount; ++s)
            rig.pointServersAt(servers[size_t(s)]->hostPort(), {s});
        rig.addNames(names);
        const double cpuStart = cpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        rig.control().StartScan(false, false);
        rig.runScan(std::chrono::minutes(10));
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu = cpuSeconds() - cpuStart;
    }
    size_t overLimit = 0;
    for (const auto& server : servers)
        for (const auto& query : server->queries()) {
            ++requests;
            overLimit += query.action == "limited";
        }
    state.counters["requests"] = double(requests);
    state.counters["req_per_s"] = requests / seconds;
    state.counters["ceiling_req_per_s"] = ceiling;
    state.counters["of_ceiling"] = requests / seconds / ceiling;
    state.counters["over_limit"] = double(overLimit);
    state.counters["cpu_us_per_req"] = cpu / double(requests) * 1e6;
}
BENCHMARK(ScanAtTheLimits)->Arg(3000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void MillionRowList(benchmark::State& state) {
    TempDir replies;
    replies.write("default", "Domain not found.\r\n");
    FakeWhois server({"--replies", replies.path().string()});

    const int rows = int(state.range(0));
    const int queuedEvery = 10000; // 100 rows of a million need a request
    std::vector<std::string> names;
    names.reserve(size_t(rows));
    for (int i = 0; i < rows; ++i)
        names.push_back("row" + std::to_string(i) + ".msk.ru");

    double startWaitingMs = 0, idleTickUs = 0, scanSeconds = 0;
    for (auto _ : state) {
        ScanRig rig;
        rig.pointServersAt(server.hostPort());
        rig.whois().SetRateLimitTimeScale(0.001);
        rig.addNames(names);
        const int stateField = rig.stateField();
        for (int row = 0; row < rows; ++row)
            rig.list().SetInt(row, stateField,
                              row % queuedEvery ? int(dsDelegated) : int(rcWait4Request));

        // The pass tick's work when nothing is queued any more: one sweep.
        auto t0 = std::chrono::steady_clock::now();
        const auto start = t0;
        rig.control().StartScan(false, true); // nothing unknown but the queued rows
        startWaitingMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        rig.runScan(std::chrono::minutes(5));
        scanSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        t0 = std::chrono::steady_clock::now();
        constexpr int kTicks = 20;
        for (int i = 0; i < kTicks; ++i)
            rig.list().StartWaiting();
        idleTickUs =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count() /
            kTicks;
    }
    state.counters["start_scan_ms"] = startWaitingMs;
    state.counters["start_waiting_us"] = idleTickUs;
    state.counters["scan_s"] = scanSeconds;
    state.counters["requests"] = double(server.queries().size());
}
BENCHMARK(MillionRowList)->Arg(1000000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A scan that idles under a server's request limit over a million rows: 1,000 rows
// stay queued while the server's worker waits for its window. Reports what one pass
// tick costs (the drain of changed rows and the busy test) and what a sweep costs when
// a pass does run, both of which should follow the queued rows, not the list.
void IdleUnderTheLimits(benchmark::State& state) {
    TempDir replies;
    replies.write("default", "Domain not found.\r\n");
    FakeWhois server({"--replies", replies.path().string()});

    const int rows = int(state.range(0));
    const int queuedEvery = 1000;
    std::vector<std::string> names;
    names.reserve(size_t(rows));
    for (int i = 0; i < rows; ++i)
        names.push_back("row" + std::to_string(i) + ".msk.ru");

    double tickUs = 0, sweepUs = 0, wholeListUs = 0;
    int waiting = 0;
    for (auto _ : state) {
        ScanRig rig;
        rig.pointServersAt(server.hostPort());
        rig.addNames(names);
        const int stateField = rig.stateField();
        for (int row = 0; row < rows; ++row)
            rig.list().SetInt(row, stateField,
                              row % queuedEvery ? int(dsDelegated) : int(rcWait4Request));
        rig.control().StartScan(false, true);
        // The server's whole window is spent: its worker waits, the rest stays queued.
        const int limit = WhoisServers[9].MaxRequests;
        rig.runUntil([&] { return server.queries().size() >= size_t(limit); },
                     std::chrono::seconds(60));
        rig.runUntil([] { return false; }, std::chrono::milliseconds(300));
        waiting = rig.list().PendingCount(0);

        constexpr int kTicks = 50;
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kTicks; ++i)
            rig.control().Tick();
        tickUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                     .count() /
                 kTicks;
        t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kTicks; ++i)
            rig.list().StartWaiting();
        sweepUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                      .count() /
                  kTicks;
        // For comparison: one look at every row, as a sweep over the whole list takes.
        t0 = std::chrono::steady_clock::now();
        int seen = 0;
        for (int i = 0; i < kTicks; ++i)
            for (int row = 0; row < rig.list().RowCount(); ++row)
                seen += !rig.list().IsDeleted(row) && rig.state(row) < rcNotRequested;
        wholeListUs =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count() /
            kTicks;
        benchmark::DoNotOptimize(seen);
        rig.control().StopScan();
    }
    state.counters["queued_rows"] = waiting;
    state.counters["whole_list_look_us"] = wholeListUs;
    state.counters["tick_us"] = tickUs;
    state.counters["sweep_us"] = sweepUs;
}
BENCHMARK(IdleUnderTheLimits)->Arg(1000000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

namespace {

constexpr double kRecordTimeScale = 0.02; // 20 per minute becomes 20 per 1.2 s

// The least time `names` requests need under the record's limits: every full window
// but the first is waited out.
double floorSeconds(const TWhoisServer& r, int names) {
    const double period = std::ceil(r.PeriodMs * kRecordTimeScale) / 1000.0;
    double floor = double((names - 1) / r.MaxRequests) * period;
    if (r.LongLimit.MaxRequests > 0) {
        const double longPeriod = std::ceil(double(r.LongLimit.PeriodMs) * kRecordTimeScale) / 1000.0;
        floor = std::max(floor, double((names - 1) / int(r.LongLimit.MaxRequests)) * longPeriod);
    }
    return floor;
}

} // namespace

void TwentyRecordsAtTheirLimits(benchmark::State& state) {
    std::vector<WhoisServerFileError> errors;
    const auto table = LoadWhoisServerTable(KORV_WHOIS_SERVER_DATA, "", errors);
    InstallWhoisServerTable(table);
    // Records of one zone each with a free text, the first twenty from data.
    TempDir replies;
    std::vector<int> records;
    std::vector<std::string> zones;
    for (int i = kWhoisServerCount; i < table->Count() && records.size() < 20; ++i) {
        const TWhoisServer& r = *table->Record(i);
        if (r.Host.empty() || r.Rules.FreeTexts.empty() || r.Rules.ListedClientsOnly) continue;
        const TDomainZone zone = ZoneSetToArray(r.Zones).front();
        const std::string_view name = ZoneName(zone);
        // The loopback server looks names up in ACE form: plain zones keep this simple.
        if (table->FirstServerForZone(zone) != i ||
            std::any_of(name.begin(), name.end(), [](char c) { return (c & 0x80) != 0; }))
            continue;
        records.push_back(i);
        zones.emplace_back(ZoneName(zone));
        replies.write("default." + zones.back(), r.Rules.FreeTexts.front() + "\r\n");
    }
    const int perRecord = int(state.range(0)) / int(records.size());
    std::vector<std::unique_ptr<FakeWhois>> servers;
    double slowestFloor = 0;
    for (int i : records) {
        const TWhoisServer& r = *table->Record(i);
        const int period = int(std::ceil(r.PeriodMs * kRecordTimeScale));
        servers.push_back(std::make_unique<FakeWhois>(std::vector<std::string>{
            "--replies", replies.path().string(), "--limit", std::to_string(r.MaxRequests),
            "--period", std::to_string(std::max(1, period - 2)), "--limit-text", "limited"}));
        slowestFloor = std::max(slowestFloor, floorSeconds(r, perRecord));
    }
    std::vector<std::string> names;
    for (int n = 0; n < perRecord; ++n)
        for (const std::string& zone : zones)
            names.push_back("bench" + std::to_string(n) + "." + zone);

    double seconds = 0;
    for (auto _ : state) {
        ScanRig rig;
        rig.whois().SetRateLimitTimeScale(kRecordTimeScale);
        for (size_t k = 0; k < records.size(); ++k)
            rig.pointServersAt(servers[k]->hostPort(), {records[k]});
        rig.addNames(names);
        const auto start = std::chrono::steady_clock::now();
        rig.control().StartScan(false, false);
        rig.runScan(std::chrono::minutes(10));
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    InstallWhoisServerTable(nullptr);
    size_t requests = 0, overLimit = 0;
    for (const auto& server : servers)
        for (const auto& query : server->queries()) {
            ++requests;
            overLimit += query.action == "limited";
        }
    state.counters["records"] = double(records.size());
    state.counters["requests"] = double(requests);
    state.counters["scan_s"] = seconds;
    state.counters["slowest_floor_s"] = slowestFloor;
    state.counters["of_floor"] = seconds / slowestFloor;
    state.counters["over_limit"] = double(overLimit);
}
BENCHMARK(TwentyRecordsAtTheirLimits)
    ->Arg(2000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

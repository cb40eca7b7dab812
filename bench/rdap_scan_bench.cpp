// A scan of .com names over both protocols at their limits: the two port-43 records of
// com against fakewhois and the RDAP record of com against fakerdap, each server
// enforcing its record's limit. Reported: the rate achieved against the sum of the
// three ceilings, and requests the servers refused as over the limit (should be 0).
//
//   build/rdap_scan_bench

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "settings/ini_file.h"
#include "support/fake_rdap.h"
#include "support/fake_whois.h"
#include "support/scan_fixture.h"
#include "support/temp_dir.h"
#include "whois/whois_scanner.h"
#include "whois/whois_server_file.h"
#include "whois/whois_servers.h"

using namespace korv;
using namespace korv::test;

namespace {

// Limits run a hundred times faster than the registries', with the same counts.
constexpr double kTimeScale = 0.01;

int32_t ScaledPeriodMs(int64_t periodMs) {
    return int32_t(double(periodMs) * kTimeScale);
}

int RdapComRecord(const TWhoisServerTable& table) {
    for (int i = 0; i < table.Count(); ++i)
        if (table.Record(i)->Protocol == WhoisProtocol::Rdap && table.ZoneFitsServer(dzCom, i)) return i;
    return -1;
}

void ComOverBothProtocols(benchmark::State& state) {
    std::vector<WhoisServerFileError> errors;
    InstallWhoisServerTable(LoadWhoisServerTable(KORV_WHOIS_SERVER_DATA, "", errors));
    const auto table = CurrentWhoisServerTable();
    const int rdapRecord = RdapComRecord(*table);
    if (rdapRecord < 0) {
        state.SkipWithError("no RDAP record serves com");
        return;
    }
    TempDir replies;
    replies.write("default.com.tmpl", "No match for \"%NAME_UPPER%\".\r\n");
    // The servers measure arrival times, which lag the client's clock slightly: a hair less period.
    std::vector<std::unique_ptr<FakeWhois>> whois;
    double ceiling = 0;
    for (int s : {7, 8}) {
        const TWhoisServer& r = *table->Record(s);
        whois.push_back(std::make_unique<FakeWhois>(std::vector<std::string>{
            "--replies", replies.path().string(), "--limit", std::to_string(r.MaxRequests), "--period",
            std::to_string(ScaledPeriodMs(r.PeriodMs) - 2), "--limit-text", "limited"}));
        ceiling += r.MaxRequests / (ScaledPeriodMs(r.PeriodMs) / 1000.0);
    }
    const TWhoisServer& rdap = *table->Record(rdapRecord);
    FakeRdap rdapServer({"--limit",
                         std::to_string(rdap.MaxRequests) + "/" +
                             std::to_string(ScaledPeriodMs(rdap.PeriodMs) - 2),
                         "--retry-after", "1"});
    ceiling += rdap.MaxRequests / (ScaledPeriodMs(rdap.PeriodMs) / 1000.0);

    std::vector<std::string> names;
    for (int i = 0; i < state.range(0); ++i) names.push_back("bench-name-" + std::to_string(i) + ".com");

    double seconds = 0;
    for (auto _ : state) {
        ScanRig rig;
        IniFile ini;
        ini.loadFromText("[Network]\nCaFile=" + rdapServer.caFile() + "\n");
        rig.whois().LoadSettings(ini);
        rig.whois().SetRateLimitTimeScale(kTimeScale);
        rig.pointServersAt(whois[0]->hostPort(), {7});
        rig.pointServersAt(whois[1]->hostPort(), {8});
        rig.pointServersAt(rdapServer.baseUrl(), {rdapRecord});
        rig.addNames(names);
        const auto start = std::chrono::steady_clock::now();
        rig.control().StartScan(false, false);
        rig.runScan(std::chrono::minutes(10));
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    size_t requests = 0, overLimit = 0, byRdap = 0;
    for (const auto& server : whois)
        for (const auto& query : server->queries()) {
            ++requests;
            overLimit += query.action == "limited";
        }
    for (const auto& request : rdapServer.requests()) {
        ++requests;
        ++byRdap;
        overLimit += request.action == "limited";
    }
    InstallWhoisServerTable(nullptr);
    state.counters["requests"] = double(requests);
    state.counters["by_rdap"] = double(byRdap);
    state.counters["req_per_s"] = requests / seconds;
    state.counters["ceiling_req_per_s"] = ceiling;
    state.counters["of_ceiling"] = requests / seconds / ceiling;
    state.counters["over_limit"] = double(overLimit);
}
BENCHMARK(ComOverBothProtocols)->Arg(3000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

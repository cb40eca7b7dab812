// The reply analysis on hostile replies of about 800 KB for the zones whose values sit in
// sections read by sub-key: every line a section header, no blank line, no sub-key. Each
// header starts a section that runs to the end of the reply, so reading that scans every
// section from its header is quadratic in the reply's lines.

#include <benchmark/benchmark.h>

#include <string>

#include "base/date_time.h"
#include "model/zones.h"
#include "whois/reply_lines.h"
#include "whois/whois_analysis.h"
#include "whois/whois_servers.h"

namespace korv {
namespace {

constexpr size_t kReplyBytes = 800 * 1000;

// The record of a registry server for these zones (they have none built in).
TWhoisServer sectionedServer() {
    TWhoisServer server{};
    server.Host = "whois.example";
    server.MaxRequests = 10;
    server.PeriodMs = 60000;
    server.DateFormat = 1;
    server.RegistrarKey = "Registrar:";
    server.PersonKey = "Registrant:";
    server.OrgKey = "Technical:";
    server.EmailKey = "Email";
    server.NServerKey = "Name servers:";
    return server;
}

std::string headersOnlyReply(const TWhoisServer& server) {
    std::string reply = "Domain: hostile\r\nRegistered: yes\r\n";
    const std::string_view keys[] = {server.RegistrarKey, server.PersonKey, server.OrgKey};
    for (size_t i = 0; reply.size() < kReplyBytes; ++i) {
        reply += keys[i % 3];
        reply += "\r\n";
    }
    return reply;
}

void BM_AnalyzeSubKeyedReply(benchmark::State& state) {
    const auto zone = static_cast<TDomainZone>(state.range(0));
    const TWhoisServer server = sectionedServer();
    const std::string reply = headersOnlyReply(server);
    const ReplyLines lines = SplitReplyLines(reply);
    for (auto _ : state) {
        WhoisResult result;
        benchmark::DoNotOptimize(AnalyzeWhoisReply(zone, server, 0, lines, "", result, 45000.0));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(reply.size()));
    state.SetLabel(std::string(ZoneName(zone)));
}
BENCHMARK(BM_AnalyzeSubKeyedReply)
    ->Arg(dzBe)
    ->Arg(dzCa)
    ->Arg(dzIt)
    ->Arg(dzEu)
    ->Arg(dzEe)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korv

BENCHMARK_MAIN();

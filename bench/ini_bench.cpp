// Loading and writing back a settings file with one large section (a long request history).

#include <string>

#include <benchmark/benchmark.h>

#include "settings/ini_file.h"

namespace {

// Builds one comment line, one section header and `keys` entries named R0.0, R0.1 and so on, all
// with the same timestamp value, so 3 keys give five lines.
std::string settingsText(int keys) {
    std::string text = "; hand-written note\n[Whois.Requests]\n";
    for (int i = 0; i < keys; ++i)
        text += "R0." + std::to_string(i) + "=2026-12-13T01:02:03.456\n";
    return text;
}

void BM_LoadSection(benchmark::State& state) {
    const std::string text = settingsText(int(state.range(0)));
    for (auto _ : state) {
        korv::IniFile ini;
        ini.loadFromText(text);
        // Reading one key after each load gives the loop a result to keep, so the load is not
        // dropped as unused.
        benchmark::DoNotOptimize(ini.readString("Whois.Requests", "R0.0", ""));
    }
    // Items are keys: 10 iterations at 100'000 keys count a million items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadSection)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_RewriteSection(benchmark::State& state) {
    korv::IniFile ini;
    ini.loadFromText(settingsText(int(state.range(0))));
    for (auto _ : state) {
        // Erasing the section first means each iteration writes all range(0) keys into the section
        // again before serialising it.
        ini.eraseSection("Whois.Requests");
        for (int i = 0; i < state.range(0); ++i)
            ini.writeString("Whois.Requests", "R0." + std::to_string(i), "2026-12-13T01:02:03.456");
        benchmark::DoNotOptimize(ini.toText());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RewriteSection)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

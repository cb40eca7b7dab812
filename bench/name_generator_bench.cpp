// Keyword and zone generation at the scale of a million names (names/s): plain crosses, the
// hyphen variants, Cyrillic words, and lists where the length filter drops most candidates.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "namegen/name_generator.h"

namespace korv {
namespace {

std::vector<std::string> Words(std::string_view stem, int count) {
    std::vector<std::string> words;
    words.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        words.push_back(std::string(stem) + std::to_string(i));
    return words;
}

void RunGeneration(benchmark::State& state, const NameGenParams& params) {
    size_t made = 0;
    for (auto _ : state) {
        TDomainArray names;
        GenerateNames(params, names);
        made = names.size();
        benchmark::DoNotOptimize(names.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(made));
    state.counters["names"] = double(made);
    state.counters["bound"] = double(NamesCount(params));
}

// 100 x 100 x 100 words, one zone: a million short names.
void BM_PlainMillion(benchmark::State& state) {
    NameGenParams params;
    params.Prefixes = Words("buy", 100);
    params.Middles = Words("car", 100);
    params.Suffixes = Words("now", 100);
    params.Zones = TZoneSet::of({dzCom});
    RunGeneration(state, params);
}
BENCHMARK(BM_PlainMillion)->Unit(benchmark::kMillisecond);

// 250 x 500 words with hyphens in two zones: a million names, most over the short-string size.
void BM_HyphenMillion(benchmark::State& state) {
    NameGenParams params;
    params.Prefixes = Words("online", 250);
    params.Suffixes = Words("market", 500);
    params.Zones = TZoneSet::of({dzCom, dzNet});
    params.UseHyphen = true;
    RunGeneration(state, params);
}
BENCHMARK(BM_HyphenMillion)->Unit(benchmark::kMillisecond);

// Cyrillic words are lower-cased once and measured in characters.
void BM_CyrillicMillion(benchmark::State& state) {
    NameGenParams params;
    params.Prefixes = Words("КУПИТЬ", 1000);
    params.Suffixes = Words("дом", 500);
    params.Zones = TZoneSet::of({dzruRF, dzRu});
    RunGeneration(state, params);
}
BENCHMARK(BM_CyrillicMillion)->Unit(benchmark::kMillisecond);

// Four million candidates of which the length filter keeps about one in sixteen.
void BM_MostlyFiltered(benchmark::State& state) {
    NameGenParams params;
    params.Prefixes = Words("a", 1000);
    params.Suffixes = Words("b", 1000);
    params.Zones = TZoneSet::of({dzCom});
    params.UseHyphen = true;
    params.MaxLength = 7;
    RunGeneration(state, params);
}
BENCHMARK(BM_MostlyFiltered)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korv

BENCHMARK_MAIN();

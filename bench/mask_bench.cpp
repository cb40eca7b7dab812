// A million words from masks: plain keys (only the last character changes from one word to
// the next), Cyrillic keys, and groups with back-references (each word composed anew).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "namegen/mask_generator.h"

namespace korv {
namespace {

void ExpandMillion(benchmark::State& state, const char* pattern) {
    const MaskKeyTable keys = MaskKeyTable::Defaults();
    for (auto _ : state) {
        std::vector<std::string> words;
        ExpandMask(keys, pattern, words);
        benchmark::DoNotOptimize(words.data());
        if (words.size() != kMaskWordLimit) {
            state.SkipWithError("fewer words than the limit");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kMaskWordLimit);
}

// Streaming without keeping the words: the cost of making them alone.
void StreamMillion(benchmark::State& state, const char* pattern) {
    const MaskKeyTable keys = MaskKeyTable::Defaults();
    for (auto _ : state) {
        MaskWords words(keys, pattern);
        for (size_t i = 0; i < kMaskWordLimit && words.next(); ++i)
            benchmark::DoNotOptimize(words.word().data());
    }
    state.SetItemsProcessed(state.iterations() * kMaskWordLimit);
}

BENCHMARK_CAPTURE(ExpandMillion, latin, "shop\\L\\L\\L\\V\\C")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExpandMillion, cyrillic, "\\S\\G\\S\\G\\B")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExpandMillion, groups, "(\\C\\V)-(\\N\\N)-$1$2-(\\W\\W)$3")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StreamMillion, latin, "shop\\L\\L\\L\\V\\C")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StreamMillion, groups, "(\\C\\V)-(\\N\\N)-$1$2-(\\W\\W)$3")
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korv

BENCHMARK_MAIN();

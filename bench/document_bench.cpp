// Saving and opening a document of a million fully scanned rows: bytes and rows per
// second. Saving includes the flush to disk and the rename.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

#include "app/sources.h"
#include "engine/document_sources.h"
#include "engine/scan_manager.h"
#include "model/document_file.h"
#include "model/domain_codes.h"
#include "model/domain_items.h"
#include "model/zones.h"
#include "whois/whois_fields.h"

namespace korv {
namespace {

// Row count shared by the list that is built and by the rows-per-second counter, so the rate
// always matches the number of rows saved or loaded.
constexpr int kRows = 1'000'000;

// An empty list laid out with the whois source's fields; BM_LoadDocument loads into one, so its
// columns match those of the list that was saved.
std::unique_ptr<TDomainItems> newWhoisList() {
    auto list = std::make_unique<TDomainItems>();
    list->BuildFields({WhoisFieldSpecs()});
    return list;
}

// A million names with every whois field filled with values of realistic length.
const TDomainItems& scannedList() {
    // The function-local static builds the million rows once, on first use, and keeps them for the
    // process, so neither benchmark times the construction; the fixed seed gives the same names
    // and values on every run, which keeps file sizes comparable between runs.
    static const std::unique_ptr<TDomainItems> list = [] {
        auto made = newWhoisList();
        std::mt19937 random(42);
        std::uniform_int_distribution<int> letter('a', 'z'), zone(0, kKnownZoneCount - 1);
        std::uniform_int_distribution<int> registrar(0, 199), state(0, 7);
        TDomainArray names(kRows);
        for (TDomainName& name : names) {
            name.Name.resize(12);
            for (char& c : name.Name)
                c = char(letter(random));
            name.Zone = TDomainZone(zone(random));
        }
        made->AddNames(names, -1);
        // Maps each whois field id to its column for source 0; every Set call below indexes it
        // with a wf constant.
        const std::vector<int>& at = made->SourceFieldColumns(0);
        for (int row = 0; row < kRows; ++row) {
            // Dates cycle through 5000 days from 40000: row 5001 gives day 40001, so paid-till is
            // 40366 and the free date 40396.
            const TDateTime day = 40000 + row % 5000;
            made->SetInt(row, at[wfState], state(random));
            made->SetInt(row, at[wfServer], 0);
            made->SetInt(row, at[wfProxy], 0);
            // Grows by 1e-6 a row, so every row has its own request time, from 45000.5 up to about
            // 45001.5 on the last row.
            made->SetDate(row, at[wfRequestTime], 45000.5 + row * 1e-6);
            made->SetInt(row, at[wfVerified], 1);
            made->SetString(row, at[wfPerson], "Private Person");
            made->SetString(row, at[wfOrganization], "Example Holding LLC");
            made->SetString(row, at[wfEmail], "hostmaster@example-domain.com");
            made->SetString(row, at[wfRegistrar],
                            "REGISTRAR-" + std::to_string(registrar(random)) + "-RU");
            made->SetDate(row, at[wfCreated], day);
            made->SetDate(row, at[wfPaidTill], day + 365);
            made->SetDate(row, at[wfFreedate], day + 395);
            made->SetString(row, at[wfNServer], "ns1.example-dns.net\r\nns2.example-dns.net");
            made->SetDate(row, at[wfUpdated], day + 30);
            // Unique for each row: row 0 gives "2000000000_DOMAIN_COM-VRSN"; the largest number,
            // 2000999999, still fits in an int.
            made->SetString(row, at[wfRegDmnId],
                            std::to_string(2000000000 + row) + "_DOMAIN_COM-VRSN");
            made->SetInt(row, at[wfRegIanaId], 1000 + row % 300);
        }
        return made;
    }();
    return *list;
}

// The description the program itself writes: that of its scan manager's sources.
std::vector<DocumentSourceInfo> whoisSource() {
    // The dispatcher and manager exist only to produce the descriptions and are destroyed when the
    // function returns.
    LoopDispatcher dispatcher;
    TScanManager manager(dispatcher, BuiltInSources());
    return DescribeSources(manager);
}

std::string documentPath() {
    // Built once per process; the process id in the folder name keeps runs that overlap apart, and
    // main removes the folder at the end.
    static const std::string path = [] {
        const auto folder = std::filesystem::temp_directory_path() /
                            ("korv-document-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        return (folder / "million.krv").string();
    }();
    return path;
}

void setRates(benchmark::State& state) {
    // Uses the size of the file as it stands after the loop, so the file must exist when this is
    // called.
    state.SetBytesProcessed(int64_t(state.iterations()) *
                            int64_t(std::filesystem::file_size(documentPath())));
    // kIsRate divides the row total by the elapsed time, giving rows per second.
    state.counters["rows_per_second"] =
        benchmark::Counter(double(state.iterations()) * kRows, benchmark::Counter::kIsRate);
}

void BM_SaveDocument(benchmark::State& state) {
    const TDomainItems& list = scannedList();
    // Fetched before the loop, so building the scan manager is not part of the measured time.
    const auto sources = whoisSource();
    std::string error;
    for (auto _ : state)
        if (!SaveDocument(list, sources, documentPath(), error)) state.SkipWithError(error.c_str());
    setRates(state);
    // File size in megabytes of 1e6 bytes.
    state.counters["file_MB"] = double(std::filesystem::file_size(documentPath())) / 1e6;
}
// Real time, because each save waits for the flush to disk and the rename.
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_LoadDocument(benchmark::State& state) {
    std::string error;
    // If the save benchmark did not write the file first, one is written here, before the timed
    // loop; if that fails, the benchmark is skipped and returns without running the loop.
    if (!std::filesystem::exists(documentPath()) &&
        !SaveDocument(scannedList(), whoisSource(), documentPath(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The same list object receives the file on every iteration.
    auto list = newWhoisList();
    for (auto _ : state) {
        if (LoadDocument(*list, documentPath(), error) != dlSuccess)
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(list->RowCount());
    }
    setRates(state);
}
// Loading is one thread's work: its rates are per processor second, which other work on
// a busy machine disturbs less than the wall clock.
BENCHMARK(BM_LoadDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace korv

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Removes the per-process folder together with the saved document after all benchmarks have
    // run.
    std::filesystem::remove_all(std::filesystem::path(korv::documentPath()).parent_path());
    return 0;
}

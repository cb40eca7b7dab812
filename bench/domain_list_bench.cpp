// The domain list at the scale users reach (a million names): adding names, the memory
// a row costs fresh and fully scanned, sorting, and the workers' walk over the states.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <random>
#include <string>

#include "model/domain_codes.h"
#include "model/domain_items.h"
#include "model/zones.h"
#include "whois/whois_fields.h"

namespace korv {
namespace {

// Row count for the names and for the items-processed counters.
constexpr int kRows = 1'000'000;

// mallinfo2 reports the whole process's heap, so the differences BM_BytesPerRow takes include
// every allocation made between its two readings.
size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd; // small blocks plus mmap'ed large ones
}

// Names of 12 random letters, as a generator or an import would hand them over.
const TDomainArray& millionNames() {
    // Built once with the fixed seed 42, so every run sees the same names, and the static keeps
    // the generation out of every timed loop.
    static const TDomainArray names = [] {
        std::mt19937 random(42);
        std::uniform_int_distribution<int> letter('a', 'z');
        std::uniform_int_distribution<int> zone(0, kKnownZoneCount - 1);
        TDomainArray result(kRows);
        for (TDomainName& name : result) {
            name.Name.resize(12);
            for (char& c : name.Name)
                c = char(letter(random));
            name.Zone = TDomainZone(zone(random));
        }
        return result;
    }();
    return names;
}

// Every benchmark builds its list through this, so the columns always match those scanAll writes
// to.
std::unique_ptr<TDomainItems> newWhoisList() {
    auto list = std::make_unique<TDomainItems>();
    list->BuildFields({WhoisFieldSpecs()});
    return list;
}

// Every whois field filled with values of realistic length.
void scanAll(TDomainItems& list) {
    // Whois field id to column for source 0; seed 7 makes the states and registrars the same on
    // every run.
    const std::vector<int>& at = list.SourceFieldColumns(0);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> registrar(0, 199), state(0, 7);
    for (int row = 0; row < list.RowCount(); ++row) {
        // Dates repeat every 5000 rows: row 5000 gives day 40000 again, with paid-till at 40365.
        const TDateTime day = 40000 + row % 5000;
        list.SetInt(row, at[wfState], state(random));
        list.SetInt(row, at[wfServer], 0);
        list.SetInt(row, at[wfProxy], 1);
        list.SetDate(row, at[wfRequestTime], 45000.5 + row * 1e-6);
        list.SetInt(row, at[wfVerified], 1);
        list.SetString(row, at[wfPerson], "Private Person");
        list.SetString(row, at[wfOrganization], "Example Holding LLC");
        list.SetString(row, at[wfEmail], "hostmaster@example-domain.com");
        list.SetString(row, at[wfRegistrar],
                       "REGISTRAR-" + std::to_string(registrar(random)) + "-RU");
        list.SetDate(row, at[wfCreated], day);
        list.SetDate(row, at[wfPaidTill], day + 365);
        list.SetDate(row, at[wfFreedate], day + 395);
        list.SetString(row, at[wfNServer], "ns1.example-dns.net\r\nns2.example-dns.net");
        list.SetDate(row, at[wfUpdated], day + 30);
        // Unique for each row, so a sort on this field would meet no ties.
        list.SetString(row, at[wfRegDmnId], std::to_string(2000000000 + row) + "_DOMAIN_COM-VRSN");
        list.SetInt(row, at[wfRegIanaId], 1000 + row % 300);
    }
}

void BM_AddNames(benchmark::State& state) {
    const TDomainArray& names = millionNames();
    for (auto _ : state) {
        auto list = newWhoisList();
        list->AddNames(names, -1);
        benchmark::DoNotOptimize(list->RowCount());
        // Only building the list and AddNames are timed; destroying the million rows is kept out
        // of the measurement.
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    // Names added per second: iterations times a million.
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_AddNames)->Unit(benchmark::kMillisecond);

void BM_BytesPerRow(benchmark::State& state) {
    const TDomainArray& names = millionNames();
    double fresh = 0, scanned = 0;
    for (auto _ : state) {
        // Returns free heap memory to the system before the baseline is read.
        malloc_trim(0);
        const size_t before = heapInUse();
        auto list = newWhoisList();
        list->AddNames(names, -1);
        // Growth divided by rows: for example, 80,000,000 bytes of growth gives 80 bytes a row.
        // The field layout made by newWhoisList is included.
        fresh = double(heapInUse() - before) / kRows;
        scanAll(*list);
        // Measured from the same baseline, so this figure includes the fresh cost as well as the
        // scanned values.
        scanned = double(heapInUse() - before) / kRows;
    }
    state.counters["fresh_bytes_per_row"] = fresh;
    state.counters["scanned_bytes_per_row"] = scanned;
}
BENCHMARK(BM_BytesPerRow)->Unit(benchmark::kMillisecond)->Iterations(1);

class ScannedList : public benchmark::Fixture {
public:
    // Runs before each benchmark of the fixture, but only the first call builds and scans the
    // list; later calls return at once, so every sort and the walk share one list, and building it
    // is never timed.
    void SetUp(const benchmark::State&) override {
        if (list) return;
        list = newWhoisList();
        list->AddNames(millionNames(), -1);
        scanAll(*list);
    }
    // Static, so it outlives each benchmark and is freed only when the process exits.
    static std::unique_ptr<TDomainItems> list;
};
std::unique_ptr<TDomainItems> ScannedList::list;

BENCHMARK_DEFINE_F(ScannedList, SortByDomainName)(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(list->SortedOrder(TDomainItems::kNameField, true));
}
BENCHMARK_REGISTER_F(ScannedList, SortByDomainName)->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(ScannedList, SortByRegistrar)(benchmark::State& state) {
    // Looked up by column name outside the loop, so only the sort is timed.
    const int field = list->FieldIndex("Registrar");
    for (auto _ : state)
        benchmark::DoNotOptimize(list->SortedOrder(field, true));
}
BENCHMARK_REGISTER_F(ScannedList, SortByRegistrar)->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(ScannedList, SortByState)(benchmark::State& state) {
    // scanAll draws states from 0 to 7 only, so this sort meets long runs of equal keys.
    const int field = list->FieldIndex("State");
    for (auto _ : state)
        benchmark::DoNotOptimize(list->SortedOrder(field, true));
}
BENCHMARK_REGISTER_F(ScannedList, SortByState)->Unit(benchmark::kMillisecond);

// What a worker does looking for its next row: state and zone of every row, no locks.
BENCHMARK_DEFINE_F(ScannedList, WorkerWalkOverStates)(benchmark::State& state) {
    const int stateField = list->SourceStateField(0);
    for (auto _ : state) {
        int candidates = 0;
        // Counts rows that are not deleted, have a state below rcNotRequested and are in zone com;
        // the count is kept only so the walk is not optimised away.
        for (int row = 0; row < list->RowCount(); ++row)
            if (!list->IsDeleted(row) && list->GetInt(row, stateField) < rcNotRequested &&
                list->GetInt(row, TDomainItems::kZoneField) == dzCom)
                ++candidates;
        benchmark::DoNotOptimize(candidates);
    }
    // Rows visited per second.
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK_REGISTER_F(ScannedList, WorkerWalkOverStates)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korv

BENCHMARK_MAIN();

// ParseDomainName over a million generated lines in the forms that imports meet: plain and
// upper-case names, "www." prefixes, URLs, Cyrillic names, ACE labels and junk; and
// `korv-cli parse` over the same lines, to compare the command with the parser it wraps.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "model/domain_name.h"
#include "model/idn.h"

namespace korv {
namespace {

enum LineForm { plain, upperCase, wwwPrefix, url, cyrillic, ace, junk, formCount };

constexpr size_t kLineCount = 1'000'000;

class LineGenerator {
public:
    explicit LineGenerator(uint32_t seed) : random_(seed) {}

    std::string line(LineForm form) {
        switch (form) {
        case plain:
            return latinLabel() + "." + pick(kLatinZones);
        case upperCase:
            return upper(latinLabel() + "." + pick(kLatinZones));
        case wwwPrefix:
            return (coin() ? "www." : "WWW.") + capitalised(latinLabel()) + "." + pick(kLatinZones);
        case url:
            return pick(kSchemes) + "www." + latinLabel() + "." + pick(kLatinZones) + ":8080/" +
                   latinLabel() + "/index.html?q=" + latinLabel();
        case cyrillic:
            return (coin() ? "ПРИМЕР" : "сайт") + cyrillicLabel() + "." + (coin() ? "рф" : "ru");
        case ace:
            return Utf8ToAce("магазин" + cyrillicLabel()) + "." + (coin() ? "xn--p1ai" : "ru");
        case junk:
            return pick(kJunk) + latinLabel() + pick(kJunkZones);
        case formCount:
            break;
        }
        return {};
    }

    // Forms come in random order; the lines lie in memory in reading order, as an import
    // reads them.
    std::vector<std::string> lines(size_t count, int form = formCount) {
        std::vector<std::string> result;
        result.reserve(count);
        for (size_t i = 0; i < count; ++i)
            result.push_back(
                line(form == formCount ? LineForm(random_() % formCount) : LineForm(form)));
        return result;
    }

private:
    inline static const std::vector<std::string> kLatinZones = {
        "com", "net", "org", "ru", "com.ua", "info", "de", "co.uk", "io", "biz"};
    inline static const std::vector<std::string> kSchemes = {"http://", "https://", "ftp://"};
    inline static const std::vector<std::string> kJunk = {"", " \"", "; ", "a.b."};
    inline static const std::vector<std::string> kJunkZones = {".unknownzone", "",     ".com.",
                                                               ".example.com", ".c0m", ".рфф"};

    bool coin() { return random_() & 1; }
    const std::string& pick(const std::vector<std::string>& from) {
        return from[random_() % from.size()];
    }

    std::string latinLabel() {
        std::string label;
        const size_t length = 4 + random_() % 10;
        for (size_t i = 0; i < length; ++i)
            label += char('a' + random_() % 26);
        return label + std::to_string(random_() % 1000);
    }

    std::string cyrillicLabel() {
        static const char* const letters[] = {"а", "б", "в", "г", "д", "е", "ж", "з",
                                              "и", "к", "л", "м", "н", "о", "п", "р"};
        std::string label;
        const size_t length = 3 + random_() % 8;
        for (size_t i = 0; i < length; ++i)
            label += letters[random_() % std::size(letters)];
        return label;
    }

    static std::string upper(std::string text) {
        for (char& c : text)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        return text;
    }
    static std::string capitalised(std::string text) {
        if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = char(text[0] - 'a' + 'A');
        return text;
    }

    std::mt19937 random_;
};

void ParseAll(benchmark::State& state, const std::vector<std::string>& lines) {
    TDomainName parsed;
    size_t accepted = 0;
    for (auto _ : state) {
        for (const std::string& line : lines) {
            accepted += ParseDomainName(line, parsed);
            benchmark::DoNotOptimize(parsed);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations() * lines.size()));
    state.counters["accepted"] = double(accepted) / double(state.iterations() * lines.size());
}

void BM_ParseDomainName_Mixed(benchmark::State& state) {
    static const std::vector<std::string> lines = LineGenerator(42).lines(kLineCount);
    ParseAll(state, lines);
}
BENCHMARK(BM_ParseDomainName_Mixed)->Unit(benchmark::kMillisecond);

// The same lines kept in a TDomainArray, as an import does: one record per accepted line.
void BM_ParseDomainName_IntoArray(benchmark::State& state) {
    static const std::vector<std::string> lines = LineGenerator(42).lines(kLineCount);
    for (auto _ : state) {
        TDomainArray names;
        names.reserve(lines.size());
        TDomainName parsed;
        for (const std::string& line : lines)
            if (ParseDomainName(line, parsed)) names.push_back(parsed);
        benchmark::DoNotOptimize(names.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations() * lines.size()));
}
BENCHMARK(BM_ParseDomainName_IntoArray)->Unit(benchmark::kMillisecond);

// One form at a time (100 000 lines each), to see which path costs what.
void BM_ParseDomainName_Form(benchmark::State& state) {
    static std::vector<std::vector<std::string>> linesByForm;
    if (linesByForm.empty())
        for (int form = 0; form < formCount; ++form)
            linesByForm.push_back(LineGenerator(uint32_t(form)).lines(kLineCount / 10, form));
    static const char* const names[] = {"plain", "upper", "www", "url", "cyrillic", "ace", "junk"};
    state.SetLabel(names[state.range(0)]);
    ParseAll(state, linesByForm[size_t(state.range(0))]);
}
BENCHMARK(BM_ParseDomainName_Form)->DenseRange(0, formCount - 1)->Unit(benchmark::kMillisecond);

// The ACE form of the names of Cyrillic lines (100 000), as `korv-cli parse` and exports
// write them: the encoder's share of the command's time.
void BM_AceOfCyrillicNames(benchmark::State& state) {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        TDomainName parsed;
        for (const std::string& line : LineGenerator(7).lines(kLineCount / 10, cyrillic))
            if (ParseDomainName(line, parsed)) all.push_back(parsed.Name);
        return all;
    }();
    std::string ace;
    for (auto _ : state) {
        for (const std::string& name : names) {
            ace.clear();
            AppendUtf8ToAce(name, ace);
            benchmark::DoNotOptimize(ace.data());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations() * names.size()));
}
BENCHMARK(BM_AceOfCyrillicNames)->Unit(benchmark::kMillisecond);

std::filesystem::path mixedLinesPath() {
    return std::filesystem::temp_directory_path() /
           ("korv-parse-bench-" + std::to_string(::getpid()) + ".txt");
}

// The mixed lines of BM_ParseDomainName_Mixed, one per line, written once.
std::filesystem::path mixedLinesFile() {
    static const std::filesystem::path path = [] {
        std::ofstream out(mixedLinesPath(), std::ios::binary);
        for (const std::string& line : LineGenerator(42).lines(kLineCount))
            out << line << '\n';
        return mixedLinesPath();
    }();
    return path;
}

double childCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ownCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The whole command, process start included, reading the lines from a file and writing
// its JSON lines to /dev/null. Its processor time (user and system) is the "cli_cpu_ms"
// counter, comparable with the CPU column of the in-process benchmarks on a busy machine.
// Each run is followed by the parser over the same lines in this process, so that
// "cli_to_parser" compares the two at the same moment: on a shared machine the speed of
// both can change by half from one minute to the next.
void BM_CliParse_Mixed(benchmark::State& state) {
    static const std::vector<std::string> lines = LineGenerator(42).lines(kLineCount);
    const std::string command =
        std::string(KORV_CLI_PATH) + " parse < " + mixedLinesFile().string() + " > /dev/null";
    const double cpuBefore = childCpuSeconds();
    double parserCpu = 0;
    TDomainName parsed;
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("korv-cli parse failed");
        state.PauseTiming();
        const double parserStart = ownCpuSeconds();
        for (const std::string& line : lines) {
            ParseDomainName(line, parsed);
            benchmark::DoNotOptimize(parsed);
        }
        parserCpu += ownCpuSeconds() - parserStart;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations() * kLineCount));
    const double cliCpu = childCpuSeconds() - cpuBefore;
    state.counters["cli_cpu_ms"] = cliCpu * 1000 / double(state.iterations());
    state.counters["cli_to_parser"] = cliCpu / parserCpu;
}
BENCHMARK(BM_CliParse_Mixed)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace korv

// `parse_bench --write-lines FILE` writes the mixed lines to FILE and runs nothing, so that
// the command's output on them can be compared between two builds.
int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--write-lines") {
        std::ofstream out(argv[2], std::ios::binary);
        for (const std::string& line : korv::LineGenerator(42).lines(korv::kLineCount))
            out << line << '\n';
        return out ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove(korv::mixedLinesPath(), ignored);
    return 0;
}

// Saved replies beside what "korv-cli analyze" must print for them, field by field.
// The list of replies and their arguments is tests/data/replies/golden.tsv.

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/cli_runner.h"

namespace korv::test {
namespace {

// KORV_TEST_DATA_DIR is defined at build time; the trailing slash lets the case paths be appended
// directly.
const std::string kRepliesDir = std::string(KORV_TEST_DATA_DIR) + "/replies/";

struct GoldenCase {
    std::string reply;     // relative to the replies folder
    std::string arguments; // shell words before the file
    // Swaps everything after the last dot for ".json", e.g. "dir/ru_free.txt" becomes
    // "dir/ru_free.json"; a name with no dot keeps all of it and gains ".json".
    std::string golden() const { return reply.substr(0, reply.rfind('.')) + ".json"; }
};

std::vector<GoldenCase> ReadCases() {
    std::vector<GoldenCase> cases;
    std::ifstream in(kRepliesDir + "golden.tsv");
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.find('\t');
        // Blank lines, lines starting with "#" and lines with no tab are skipped; everything after
        // the first tab is the argument string.
        if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
        cases.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return cases;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class AnalyzeGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(AnalyzeGolden, PrintsWhatTheGoldenFileHolds) {
    const GoldenCase& c = GetParam();
    const CliRun run =
        RunKorvCliShell("analyze " + c.arguments + " " + ShellQuoted(kRepliesDir + c.reply));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string goldenPath = kRepliesDir + c.golden();
    // Setting KORV_UPDATE_GOLDEN rewrites the golden file from the actual output and skips the
    // comparison.
    if (std::getenv("KORV_UPDATE_GOLDEN")) {
        std::ofstream(goldenPath, std::ios::binary) << run.out;
        GTEST_SKIP() << "rewrote " << goldenPath;
    }
    const std::string golden = ReadFile(goldenPath);
    ASSERT_FALSE(golden.empty()) << goldenPath << " is missing";
    const auto expected = nlohmann::ordered_json::parse(golden);
    const auto actual = nlohmann::ordered_json::parse(run.out);
    // Key-by-key comparison first, so a failure names the field; a key missing from the output
    // compares as null. The byte comparison then also checks order and formatting.
    for (const auto& [key, value] : expected.items())
        EXPECT_EQ(actual.value(key, nlohmann::ordered_json()), value) << key;
    EXPECT_EQ(run.out, golden) << "the same fields in the same order";
}

INSTANTIATE_TEST_SUITE_P(Replies, AnalyzeGolden, ::testing::ValuesIn(ReadCases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                             // Test names must be letters, digits and underscores; the unsigned
                             // char cast keeps isalnum defined for bytes of 0x80 and above.
                             std::string name;
                             for (char c : info.param.reply)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(AnalyzeGolden, EveryListedReplyExists) {
    const std::vector<GoldenCase> cases = ReadCases();
    // A floor on the count, so an unreadable or truncated list fails here instead of silently
    // yielding no parameterised tests.
    EXPECT_GE(cases.size(), 20u);
    for (const GoldenCase& c : cases)
        EXPECT_FALSE(ReadFile(kRepliesDir + c.reply).empty()) << c.reply;
}

} // namespace
} // namespace korv::test

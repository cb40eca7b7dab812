// korv-cli generate as a user runs it: keyword files, zones, hyphens, limits and bad input.

#include <cstdio>
#include <string>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "support/cli_runner.h"
#include "support/temp_dir.h"

using namespace korv::test;

namespace {

// Runs korv-cli with a shell command line after the program name, in `dir`.
CliRun runCli(const TempDir& dir, const std::string& arguments) {
    return RunKorvCliShell(arguments, {}, dir.path().string());
}

// Counts newline characters, so a last line without a newline is not counted and "" gives 0; the
// tests use it to check that stderr holds exactly one terminated line.
size_t lineCount(const std::string& text) {
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

// Each test gets a fresh directory holding three keyword files that differ on purpose: begin ends
// in CRLF and is upper case, end ends in LF, and middle has an empty line and a word ending in a
// hyphen.
class CliGenerate : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("begin.txt", "A\r\n");
        dir.write("end.txt", "B\n");
        dir.write("middle.txt", "shop\n\nweb-\n");
    }
    TempDir dir;
};

// With --hyphen, each spelling gets a hyphen or not at each of two joins, giving four spellings
// per zone; with no middle word both one-hyphen forms read a-b, and the duplicate is printed
// rather than merged. Zones come out net before com, not in the typed order, and ".com" is
// accepted with its dot.
TEST_F(CliGenerate, PrintsNamesInGenerationOrderWithZonesAscending) {
    const CliRun run =
        runCli(dir, "generate --zones '.com, net' --begin begin.txt --end end.txt --hyphen");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "ab.net\na-b.net\na-b.net\na--b.net\nab.com\na-b.com\na-b.com\na--b.com\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(CliGenerate, CountPrintsTheUpperBoundAndNotTheNames) {
    const CliRun count = runCli(dir, "generate --zones 'com, net' --begin begin.txt "
                                     "--middle middle.txt --end end.txt --hyphen --count");
    EXPECT_EQ(count.exitCode, 0);
    EXPECT_EQ(count.out, "24\n"); // 1 x 3 x 1 x 4 x 2

    // Output follows the middle file's order (shop, empty line, web-), with net before com inside
    // each word and hyphen spellings innermost; 12 of the 24 counted names survive the length
    // limit.
    const CliRun names = runCli(dir, "generate --zones 'com, net' --begin begin.txt "
                                     "--middle middle.txt --end end.txt --hyphen --max-len 6");
    EXPECT_EQ(names.exitCode, 0);
    // Spellings over six characters are dropped; the empty middle line is a word.
    EXPECT_EQ(names.out, "ashopb.net\nashopb.com\n"
                         "ab.net\na-b.net\na-b.net\na--b.net\nab.com\na-b.com\na-b.com\na--b.com\n"
                         "aweb-b.net\naweb-b.com\n");
    // The count is an upper bound that ignores filters, so the printed names can be fewer but
    // never more.
    EXPECT_LE(lineCount(names.out), 24u);
}

// With no word lists the count is 1, yet the single spelling is empty and is not printed, so
// stdout is empty while the exit code is still 0.
TEST_F(CliGenerate, ZonesOnlyCountOneButMakeNoName) {
    const CliRun count = runCli(dir, "generate --zones com --count");
    EXPECT_EQ(count.out, "1\n");
    const CliRun names = runCli(dir, "generate --zones com");
    EXPECT_EQ(names.exitCode, 0);
    EXPECT_EQ(names.out, "");
}

TEST_F(CliGenerate, ZoneListIsTypedInAnyCaseAndUnknownPiecesAreReported) {
    // "Com" and ".РФ" are matched regardless of case and printed in lower case; an unknown zone
    // next to known ones is only warned about on stderr, unlike the all-unknown case in the next
    // test, which exits 2.
    const CliRun run = runCli(dir, "generate --zones 'Com, .РФ, nosuch' --begin middle.txt");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "shop.com\nshop.рф\n"); // "" and "web-" fail the filter
    EXPECT_NE(run.err.find("nosuch"), std::string::npos) << run.err;
}

TEST_F(CliGenerate, BadInputIsOneLineOnStderrAndExitTwo) {
    // Covers missing and empty zone lists, a list of only commas, only unknown zones, a missing
    // file, a directory given as a file, --max-len values 0 and 64 (6 is accepted above), a
    // non-number, a missing value, an unknown option and a stray argument.
    const char* const cases[] = {
        "generate",
        "generate --zones ''",
        "generate --zones ' , ,'",
        "generate --zones 'nosuch, other'",
        "generate --zones com --begin missing.txt",
        "generate --zones com --end .",
        "generate --zones com --max-len 0",
        "generate --zones com --max-len 64",
        "generate --zones com --max-len ten",
        "generate --zones com --max-len",
        "generate --zones com --colour",
        "generate --zones com extra",
    };
    for (const char* arguments : cases) {
        const CliRun run = runCli(dir, arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_EQ(run.out, "") << arguments;
        EXPECT_EQ(lineCount(run.err), 1u) << arguments << ": " << run.err;
        // rfind with position 0 can only match at the start, so this checks that the message
        // begins with the prefix.
        EXPECT_EQ(run.err.rfind("korv-cli: ", 0), 0u) << arguments << ": " << run.err;
    }
}

TEST_F(CliGenerate, RefusesMoreNamesThanTheLimitButStillCountsThem) {
    std::string words;
    // Three lists of 2000 words give 2000 x 2000 x 2000 = 8,000,000,000 names, more than 32 bits
    // hold, so the count must be printed as a 64-bit value.
    for (int i = 0; i < 2000; ++i)
        words += "w" + std::to_string(i) + "\n";
    dir.write("words.txt", words);
    const std::string lists = "--begin words.txt --middle words.txt --end words.txt";

    const CliRun count = runCli(dir, "generate --zones com " + lists + " --count");
    EXPECT_EQ(count.exitCode, 0);
    EXPECT_EQ(count.out, "8000000000\n");

    // Generating the same set is refused outright: nothing goes to stdout, and stderr names the
    // limit.
    const CliRun run = runCli(dir, "generate --zones com " + lists);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("limit"), std::string::npos) << run.err;
}

} // namespace

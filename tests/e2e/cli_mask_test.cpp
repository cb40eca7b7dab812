// korv-cli mask as a user runs it. Masks are full of backslashes and dollars, so the program
// is started without a shell, with each argument as given.

#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "namegen/mask_keys.h"
#include "support/cli_runner.h"
#include "support/temp_dir.h"

extern char** environ;

using namespace korv::test;

namespace {

// Takes the vector by value, so adding "mask" at the front does not change the caller's copy;
// RunKorvCli passes each argument as given.
CliRun runMask(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "mask");
    return RunKorvCli(arguments);
}

// Splits on '\n' without adding an empty piece after a final newline: "a\nb\n" gives ["a","b"],
// "\n" gives [""] and "" gives nothing.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    for (size_t pos = 0; pos < text.size();) {
        const size_t end = text.find('\n', pos);
        result.push_back(text.substr(pos, end - pos));
        pos = end == std::string::npos ? text.size() : end + 1;
    }
    return result;
}

// The built-in keys as a file, so that no "MaskKeys.csv" beside the program can interfere.
class CliMask : public ::testing::Test {
protected:
    TempDir dir;
    // Declared after dir, so the directory exists when the file is written.
    std::string defaults =
        dir.write("MaskKeys.csv", korv::MaskKeysToCsv(korv::MaskKeyTable::Defaults())).string();
};

} // namespace

TEST_F(CliMask, PrintsTheWordsInOrder) {
    // Without --keys, \N\N still gives 100 words, 00 to 99.
    const CliRun run = runMask({"\\N\\N"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const auto words = lines(run.out);
    ASSERT_EQ(words.size(), 100u);
    EXPECT_EQ(words.front(), "00");
    EXPECT_EQ(words.back(), "99");

    // $1 repeats what group 1 matched, so each vowel appears on both sides of the x.
    EXPECT_EQ(runMask({"(\\V)x$1", "--keys", defaults}).out, "axa\nexe\nixi\noxo\nuxu\n");
    // "--" ends the options, so "--\N" is read as the mask; --limit 2 keeps the first two words.
    EXPECT_EQ(runMask({"--limit", "2", "--keys", defaults, "--", "--\\N"}).out, "--0\n--1\n");
    // An empty mask gives one empty word.
    EXPECT_EQ(runMask({"", "--keys", defaults}).out, "\n");
}

TEST_F(CliMask, CountsWithoutGeneratingAndSaturatesAt64Bits) {
    EXPECT_EQ(runMask({"--count", "ab\\Vx", "--keys", defaults}).out, "5\n");
    EXPECT_EQ(runMask({"--count", "\\l", "--keys", defaults}).out, "0\n");

    // 200 groups of \W\W overflow 64 bits, so the count stops at 18446744073709551615 and one
    // warning line goes to stderr while the exit code stays 0.
    std::string huge;
    for (int i = 0; i < 200; ++i)
        huge += "(\\W\\W)";
    // --limit does not cap the count, only the words that are printed.
    const CliRun run = runMask({huge, "--count", "--limit", "1", "--keys", defaults});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "18446744073709551615\n");
    EXPECT_EQ(lines(run.err).size(), 1u) << run.err;
}

TEST_F(CliMask, StopsAtTheLimit) {
    EXPECT_EQ(runMask({"\\V\\V", "--limit", "3", "--keys", defaults}).out, "aa\nae\nai\n");
    EXPECT_EQ(runMask({"\\V", "--limit", "0", "--keys", defaults}).out, "");

    const CliRun million = runMask({"\\W\\W\\W\\W\\W", "--keys", defaults});
    ASSERT_EQ(million.exitCode, 0);
    const auto words = lines(million.out);
    // Five \W keys of 36 symbols each allow 60,466,176 words, yet without --limit the output stops
    // at one million.
    ASSERT_EQ(words.size(), 1'000'000u);
    EXPECT_EQ(words.back(), "0lflr"); // 999999 in base 36
}

TEST_F(CliMask, UsesTheKeysOfTheNamedFile) {
    // Key x has the quoted symbols "a, b", and key y's quote is never closed.
    const std::string keys = dir.write("keys.csv", "Keys,\"Combinations symbols\"\r\n"
                                                   "x,\"a, b\"\r\n"
                                                   "y,\"unterminated\r\n")
                                 .string();
    // "N" is not in this table: the count is 0 and the key adds nothing.
    const CliRun run = runMask({"\\x\\N\\y", "--keys", keys});
    EXPECT_EQ(run.exitCode, 0);
    // The four words are the four characters of "a, b", comma and space included.
    EXPECT_EQ(run.out, "a\n,\n \nb\n");
    EXPECT_EQ(runMask({"\\x\\N", "--count", "--keys", keys}).out, "0\n");
}

TEST_F(CliMask, BadInputGivesOneLineAndExitCode2) {
    // Covers no mask, two masks, a negative, non-numeric or missing limit, an unknown option, a
    // missing keys file and a directory given as the keys file.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"\\N", "\\V"},
        {"\\N", "--limit", "-1"},
        {"\\N", "--limit", "many"},
        {"\\N", "--limit"},
        {"\\N", "--bogus"},
        {"\\N", "--keys", (dir.path() / "missing.csv").string()},
        {"\\N", "--keys", dir.path().string()},
    };
    for (const auto& arguments : cases) {
        const CliRun run = runMask(arguments);
        std::string shown;
        for (const std::string& a : arguments)
            shown += a + " ";
        SCOPED_TRACE(shown);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        // ASSERT so that a multi-line stderr is not also checked for the prefix.
        ASSERT_EQ(lines(run.err).size(), 1u) << run.err;
        EXPECT_EQ(run.err.rfind("korv-cli: ", 0), 0u) << run.err;
    }
}

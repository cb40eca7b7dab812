// korv-cli check and the settings file: what it refuses, what it clamps, what it keeps.

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "support/cli_runner.h"
#include "support/fake_whois.h"
#include "support/temp_dir.h"

using namespace korv::test;

namespace {

// Reads the file as raw bytes, so NUL bytes and line endings compare exactly.
std::string readFile(const std::string& path) {
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

// Counts matches. The search restarts one byte past each match, so overlapping ones count:
// countOf("aaa", "aa") is 2.
int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(CliCheckSettings, AFileThatIsNotSettingsIsRefusedBeforeScanningAndLeftAlone) {
    TempDir dir;
    FakeWhois server;
    struct Case {
        std::string name, content, reason;
    };
    // The std::string(pointer, length) form keeps the embedded NUL bytes that a plain literal
    // would cut off.
    const Case cases[] = {
        {"doc.krv", std::string("\x0Dkorv document\0\0\0\x09\0\0\0", 21),
         "a document, not a settings file"},
        {"names.txt", "example.com\nexample.net\n", "mostly lines that are not settings"},
        {"nul.ini", std::string("[Whois]\nActive=1\0\n", 18), "NUL bytes"},
    };
    for (const Case& c : cases) {
        const std::string path = dir.write(c.name, c.content).string();
        // Each file must be refused the same way: exit 2, nothing on stdout, one error line with
        // the path and the reason, the file unchanged and no whois query sent.
        const CliRun run = RunKorvCliShell("check --settings " + path, "example.msk.ru\n");
        EXPECT_EQ(run.exitCode, 2) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_EQ(countOf(run.err, "\n"), 1) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(path + ": "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_EQ(readFile(path), c.content) << c.name;
        EXPECT_EQ(server.queries().size(), 0u) << c.name;
    }
}

TEST(CliCheckSettings, OutOfRangeValuesAreClampedSaidOnceAndWrittenBackInRange) {
    TempDir dir;
    FakeWhois server;
    const std::string path = WriteSettingsPointingAt(dir, server);
    const std::string pointing = readFile(path);
    // Out-of-range values sit among hand-written comments. The checks below need the values
    // replaced in place and both comments kept.
    std::ofstream(path, std::ios::binary)
        << "; hand-written notes\n" + pointing +
               "\n[Scanning]\nMaxThreads=0\n; keep this\n[Whois]\nTimeOut=-5\n";

    const CliRun run = RunKorvCliShell("check --settings " + path, "a.msk.ru\nb.msk.ru\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // MaxThreads=0 becomes 1 and TimeOut=-5 becomes 1000, and each is reported exactly once.
    EXPECT_EQ(countOf(run.err, "Scanning/MaxThreads=0 is out of range, 1 used"), 1) << run.err;
    EXPECT_EQ(countOf(run.err, "Whois/TimeOut=-5 is out of range, 1000 used"), 1) << run.err;
    EXPECT_EQ(JsonLines(run.out).size(), 2u);

    const std::string saved = readFile(path);
    EXPECT_EQ(saved.rfind("; hand-written notes\n", 0), 0u) << saved;
    EXPECT_NE(saved.find("MaxThreads=1\n; keep this\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("TimeOut=1000\n"), std::string::npos) << saved;

    // A second run on the rewritten file reports nothing out of range, which shows the clamped
    // values were saved.
    const CliRun again = RunKorvCliShell("check --settings " + path, "a.msk.ru\n");
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.err.find("out of range"), std::string::npos) << again.err;
}

TEST(CliCheckSettings, NoScanWithEverySourceTurnedOff) {
    TempDir dir;
    FakeWhois server;
    const std::string path = WriteSettingsPointingAt(dir, server);
    // Appends a second [Whois] section that turns the only source off. check then exits 2 without
    // printing rows.
    std::ofstream(path, std::ios::app) << "\n[Whois]\nActive=0\n";
    const CliRun run = RunKorvCliShell("check --settings " + path, "a.msk.ru\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("every source is turned off (Whois/Active=0)"), std::string::npos)
        << run.err;
}

TEST(CliCheckSettings, AMissingOrEmptySettingsFileIsWritten) {
    TempDir dir;
    dir.write("empty.ini", "");
    for (const char* name : {"missing.ini", "empty.ini"}) {
        const std::string path = (dir.path() / name).string();
        // Empty stdin gives no names, yet the run still writes the default settings into a missing
        // or empty file.
        const CliRun run = RunKorvCliShell("check --settings " + path, ""); // no names
        EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err;
        EXPECT_NE(readFile(path).find("[Scanning]\nMaxThreads=120\n"), std::string::npos) << name;
    }
}

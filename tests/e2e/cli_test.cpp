// korv-cli as a user runs it: parse, zones, whois and check, against fakewhois.

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/cli_runner.h"
#include "support/fake_whois.h"
#include "support/temp_dir.h"

using namespace korv::test;
using nlohmann::json;

namespace {} // namespace

TEST(CliParse, PrintsOneObjectPerLineWithTheAceFormOnlyWhenAccepted) {
    // Names come on stdin, one per line; the third has no dot and is rejected.
    const CliRun run = RunKorvCliShell("parse", "WWW.Example.COM\nпример.рф\nno-dot\n");
    ASSERT_EQ(run.exitCode, 0);
    const auto lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "example");
    EXPECT_EQ(lines[0]["zone"], 3);
    EXPECT_EQ(lines[0]["ace"], "example.com");
    EXPECT_EQ(lines[1]["ace"], "xn--e1afmkfd.xn--p1ai");
    EXPECT_EQ(lines[1]["flags"], 1);
    EXPECT_EQ(lines[2]["ok"], false);
    EXPECT_FALSE(lines[2].contains("ace"));
    EXPECT_EQ(lines[2]["zone"], 203);
}

TEST(CliParse, WritesTheJsonThatAJsonLibraryWould) {
    // The arguments carry quotes, backslashes, control bytes, bytes that are not UTF-8, and a tab,
    // CR and LF, all of which need escaping.
    const CliRun run = RunKorvCli({"parse", "a\"b\\c.com", "x\x01y\x1f.com", "\xff\xfe.ru",
                                   "tab\there.com\r\n", "\x7f.рф", "xn--e1afmkfd.xn--p1ai"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 6u);
    size_t start = 0;
    // Each printed line must match, byte for byte, what nlohmann::json's dump() makes of the
    // parsed object. This ties the CLI's escaping to the library's.
    for (const auto& line : lines) {
        const size_t end = run.out.find('\n', start);
        EXPECT_EQ(run.out.substr(start, end - start), line.dump());
        start = end + 1;
    }
    // Bytes that are not valid UTF-8 show up in the input field as \xHH escapes.
    EXPECT_EQ(lines[2]["input"], "\\xFF\\xFE.ru");
    EXPECT_EQ(lines[5]["name"], "пример");
}

// Texts are escaped eight bytes at a time where they allow it: what must be escaped or
// checked as UTF-8 is put at every place of texts of either side of a word's length, among
// ASCII letters and among two-byte letters (whose words are taken whole as well), at even
// and odd places.
TEST(CliParse, EscapesWhatStandsAnywhereInALongerText) {
    struct Special {
        std::string bytes;
        bool valid; // UTF-8 that comes back as it is
    };
    const Special specials[] = {{"\"", true},
                                {"\\", true},
                                {"\x01", true},
                                {"\x7f", true},
                                {"\xd0\xb6", true},
                                {"\xc2\x80", true},
                                {"\xdf\xbf", true},
                                {"\xe2\x82\xac", true},
                                {"\xf0\x9f\x98\x80", true},
                                {"\xff", false},
                                {"\xc0\x80", false},
                                {"\xc1\xbf", false},
                                {"\x80", false},
                                {"\xd0"
                                 "a",
                                 false},
                                {"\xd0\xd0", false}};
    // Each filler pair gives one unit to repeat before the special bytes and one after, first in
    // ASCII, then in two-byte letters.
    const std::pair<std::string, std::string> fillers[] = {{"a", "b"}, {"\xd0\xb6", "\xd1\x8f"}};
    std::vector<std::string> arguments = {"parse"};
    std::vector<bool> valid;
    // Each text is shift + before × at + special + after × (length − at). For example, length 2
    // and at 1 in ASCII gives "a" + special + "b". Lengths 1 to 17 reach either side of 8 and 16
    // units, and the one-byte shift moves every place from even to odd.
    for (const auto& [before, after] : fillers)
        for (const std::string shift : {"", "a"})
            for (size_t length = 1; length <= 17; ++length)
                for (const Special& special : specials)
                    for (size_t at = 0; at <= length; ++at) {
                        std::string text = shift;
                        for (size_t i = 0; i < at; ++i)
                            text += before;
                        text += special.bytes;
                        for (size_t i = at; i < length; ++i)
                            text += after;
                        arguments.push_back(text + ".com");
                        valid.push_back(special.valid);
                    }
    // All cases go into one run as arguments. lines[i] answers arguments[i + 1], since
    // arguments[0] is the subcommand.
    const CliRun run = RunKorvCli(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), arguments.size() - 1);
    size_t start = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t end = run.out.find('\n', start);
        ASSERT_EQ(run.out.substr(start, end - start), lines[i].dump()) << arguments[i + 1];
        if (valid[i]) {
            EXPECT_EQ(lines[i]["input"], arguments[i + 1]);
        } else {
            // Invalid bytes only need to show up as a \x escape somewhere; the earlier test checks
            // an exact form.
            EXPECT_NE(lines[i]["input"].get<std::string>().find("\\x"), std::string::npos)
                << arguments[i + 1];
        }
        start = end + 1;
    }
}

TEST(CliZones, ListsACategoryAndRejectsAnUnknownOne) {
    const CliRun cyrillic = RunKorvCliShell("zones cyrillic");
    // Each line is a zone index, a tab and the zone's name.
    EXPECT_EQ(cyrillic.out, "8\tрф\n50\tқаз\n98\tмосква\n184\tукр\n185\tбел\n");
    const CliRun all = RunKorvCliShell("zones");
    EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 203);
    // An unknown category is a usage error, exit 2.
    EXPECT_EQ(RunKorvCliShell("zones nonsense").exitCode, 2);
}

TEST(CliWhois, PrintsTheReplyAndSignalsBadInputAndNoResponse) {
    TempDir dir;
    dir.write("replies/example.com", "Domain Name: EXAMPLE.COM\r\n");
    FakeWhois server({"--replies", (dir.path() / "replies").string()});
    const std::string settings = WriteSettingsPointingAt(dir, server);

    const CliRun found = RunKorvCliShell("whois example.com --settings " + settings);
    EXPECT_EQ(found.exitCode, 0);
    EXPECT_EQ(found.out, "Domain Name: EXAMPLE.COM\r\n");
    // The com record sends the domain keyword before the name.
    EXPECT_EQ(server.waitForQueries(1).at(0).line, "domain example.com");

    // Exit 2 for bad input: an unknown zone, a zone with no port-43 server, a server index out of
    // range, a non-numeric timeout and an unknown option.
    EXPECT_EQ(RunKorvCliShell("whois example.unknownzone --settings " + settings).exitCode, 2);
    EXPECT_EQ(RunKorvCliShell("whois example.info --settings " + settings).exitCode, 2)
        << "no port-43 server: info is served over RDAP";
    EXPECT_EQ(RunKorvCliShell("whois example.com --server 1000 --settings " + settings).exitCode,
              2);
    EXPECT_EQ(RunKorvCliShell("whois example.com --timeout abc --settings " + settings).exitCode,
              2);
    EXPECT_EQ(RunKorvCliShell("whois --bogus example.com").exitCode, 2);

    FakeWhois refusing({"--refuse"});
    const CliRun refused =
        RunKorvCliShell("whois example.com --settings " + WriteSettingsPointingAt(dir, refusing));
    // A refused connection exits 3 and still prints output starting with Query failed.
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_EQ(refused.out.rfind("Query failed\r\n", 0), 0u) << refused.out;
}

TEST(CliCheck, ScansAListAndSavesTheRequestHistory) {
    TempDir dir;
    dir.write("replies/taken.msk.ru", "Domain Name: TAKEN.MSK.RU\r\n"
                                      "Registry Expiry Date: 2099-04-24T00:00:00Z\r\n"
                                      "Sponsoring Registrar: EXAMPLE-REG\r\n"
                                      "Name Server: ns1.example.ru\r\n");
    dir.write("replies/default", "Domain not found.\r\n");
    FakeWhois server({"--replies", (dir.path() / "replies").string()});
    const std::string settings = WriteSettingsPointingAt(dir, server);
    // Columns after the first comma are ignored, and the dotless name yields no row, so three rows
    // come out; example.bz has no server.
    const auto list = dir.write("names.txt", "taken.msk.ru,extra,columns\r\nfree.msk.ru\r\n"
                                             "nothing\r\nexample.bz\r\n");

    const CliRun run = RunKorvCliShell("check " + list.string() + " --settings " + settings);
    ASSERT_EQ(run.exitCode, 0);
    const auto rows = JsonLines(run.out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["domain"], "taken.msk.ru");
    EXPECT_EQ(rows[0]["zone"], "msk.ru");
    EXPECT_EQ(rows[0]["stateText"], "Registered");
    EXPECT_EQ(rows[0]["Registrar"], "EXAMPLE-REG");
    EXPECT_EQ(rows[0]["PaidTill"], "2099-04-24T00:00:00");
    // Server 9 is the record that answered msk.ru.
    EXPECT_EQ(rows[0]["Server"], 9);
    EXPECT_EQ(rows[1]["state"], 0);
    // Fields a free reply lacks come out as JSON null.
    EXPECT_EQ(rows[1]["Created"], nullptr);
    EXPECT_EQ(rows[2]["state"], -9) << "no server for bz";
    EXPECT_EQ(rows[2]["stateText"], "No server");

    const CliRun tsv =
        RunKorvCliShell("check --format tsv --settings " + settings, "free.msk.ru\n");
    // The TSV header starts with the same leading columns as the JSON rows.
    EXPECT_EQ(
        tsv.out.substr(0, tsv.out.find('\n')).rfind("domain\tzone\tstate\tstateText\tState", 0),
        0u);
    EXPECT_NE(tsv.out.find("free.msk.ru\tmsk.ru\t0\tFree"), std::string::npos);

    std::ostringstream ini;
    ini << std::ifstream(settings).rdbuf();
    // After both runs, three queries have gone to server 9: two from the list and one from the TSV
    // run. The settings file records them under Count9.0.
    EXPECT_NE(ini.str().find("Count9.0=3"), std::string::npos) << ini.str();
    // An unknown format and a missing list file are both usage errors, exit 2.
    EXPECT_EQ(RunKorvCliShell("check --format xml", "").exitCode, 2);
    EXPECT_EQ(RunKorvCliShell("check " + (dir.path() / "missing.txt").string()).exitCode, 2);
}

TEST(CliCheck, AnInterruptStopsTheScanAndStillPrintsTheRows) {
    TempDir dir;
    // This server never answers, so the scan is still running when SIGINT arrives.
    FakeWhois silent({"--action", "hang"});
    const std::string settings = WriteSettingsPointingAt(dir, silent);
    const auto list = dir.write("names.txt", "a.msk.ru\nb.msk.ru\n");
    // exec makes the shell replace itself with the CLI, so the signal sent to pid reaches the CLI
    // and not sh.
    const std::string command = "exec " + std::string(KORV_CLI_PATH) + " check " + list.string() +
                                " --settings " + settings + " > " +
                                (dir.path() / "out.txt").string() + " 2>/dev/null";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child runs the command through sh. _exit(127) runs only if execl fails, and it skips the
    // parent's exit handlers.
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Waiting for the first query makes sure the scan has started before the interrupt.
    silent.waitForQueries(1);
    ::kill(pid, SIGINT);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // 130 is 128 plus SIGINT's number, 2.
    EXPECT_EQ(WEXITSTATUS(status), 130) << "as a shell reports Ctrl+C";
    // Both rows are still written to out.txt after the interrupt.
    const auto rows = JsonLines(dir.read("out.txt"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]["state"], -3) << "stopping clears the queued rows";
}

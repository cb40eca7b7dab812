// Documents through korv-cli: krv create, krv dump and check --document against fakewhois,
// including a scan that is interrupted and resumed.

#include <csignal>
#include <cstdio>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "model/document_file.h"
#include "model/domain_items.h"
#include "model/zones.h"
#include "support/cli_runner.h"
#include "support/fake_whois.h"
#include "support/temp_dir.h"
#include "whois/whois_fields.h"

using namespace korv::test;
using nlohmann::json;

namespace {

// The header line and the rows of `krv dump`, which must succeed.
std::vector<json> dump(const std::string& document) {
    // Uses EXPECT rather than ASSERT so the calling test can carry on; the first parsed line is
    // the header.
    const CliRun run = RunKorvCliShell("krv dump " + document);
    EXPECT_EQ(run.exitCode, 0);
    return JsonLines(run.out);
}

// from skips earlier queries, so a test can look at only what a later run asked.
std::vector<std::string> queriedNames(const FakeWhois& server, size_t from = 0) {
    std::vector<std::string> names;
    const auto queries = server.queries();
    for (size_t i = from; i < queries.size(); ++i)
        names.push_back(queries[i].name);
    return names;
}

} // namespace

TEST(CliKrv, CreateDumpCheckAndDumpAgain) {
    TempDir dir;
    dir.write("replies/taken.msk.ru", "Domain Name: TAKEN.MSK.RU\r\n"
                                      "Registry Expiry Date: 2099-04-24T00:00:00Z\r\n"
                                      "Sponsoring Registrar: EXAMPLE-REG\r\n");
    dir.write("replies/default", "Domain not found.\r\n");
    FakeWhois server({"--replies", (dir.path() / "replies").string()});
    const std::string settings = WriteSettingsPointingAt(dir, server);
    // The list has a comma suffix, CRLF endings and a line that is not a name; only two rows are
    // created, and the text after the comma is not kept as a ListItem.
    const auto names = dir.write("names.txt", "taken.msk.ru,extra\r\nfree.msk.ru\r\nnothing\r\n");
    const std::string doc = (dir.path() / "scan.krv").string();

    ASSERT_EQ(RunKorvCliShell("krv create " + doc + " " + names.string()).exitCode, 0);
    auto lines = dump(doc);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["formatVersion"], 9);
    EXPECT_EQ(lines[0]["rowCount"], 2);
    EXPECT_EQ(lines[0]["columns"][0]["field"], "DomainName");
    // The name column holds the name without its zone.
    EXPECT_EQ(lines[1]["DomainName"], "taken");
    // A newly created row that has not been checked yet has State -3.
    EXPECT_EQ(lines[1]["State"], -3);
    EXPECT_FALSE(lines[1].contains("ListItem"));

    const CliRun check = RunKorvCliShell("check --document " + doc + " --settings " + settings);
    ASSERT_EQ(check.exitCode, 0);
    // check prints one JSON line per row.
    EXPECT_EQ(JsonLines(check.out).size(), 2u);
    lines = dump(doc);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1]["State"], 2) << "registered";
    EXPECT_EQ(lines[1]["Registrar"], "EXAMPLE-REG");
    // The expiry date is stored without its trailing Z.
    EXPECT_EQ(lines[1]["PaidTill"], "2099-04-24T00:00:00");
    EXPECT_EQ(lines[1]["Server"], 9);
    EXPECT_EQ(lines[2]["State"], 0) << "free";
    // A free domain has no creation date, so the field is null.
    EXPECT_EQ(lines[2]["Created"], nullptr);
    EXPECT_EQ(server.queries().size(), 2u);

    // Names of a list join the document; only they are asked, the known rows stay.
    const auto more = dir.write("more.txt", "new.msk.ru\n");
    ASSERT_EQ(
        RunKorvCliShell("check " + more.string() + " --document " + doc + " --settings " + settings)
            .exitCode,
        0);
    // Only the new name is queried; rows already known from the first check are not asked again.
    EXPECT_EQ(queriedNames(server, 2), std::vector<std::string>{"new.msk.ru"});
    lines = dump(doc);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["rowCount"], 3);
    EXPECT_EQ(lines[1]["State"], 2);
    // The new row is appended after the existing ones, and rowCount grows to 3.
    EXPECT_EQ(lines[3]["DomainName"], "new");
    EXPECT_EQ(lines[3]["State"], 0);
}

TEST(CliKrv, CreateReadsStdinAndBadInputExitsWithTwo) {
    TempDir dir;
    const std::string doc = (dir.path() / "stdin.krv").string();
    // Without a list file, krv create reads names from standard input, Cyrillic ones included.
    ASSERT_EQ(RunKorvCliShell("krv create " + doc, "пример.рф\nexample.com\n").exitCode, 0);
    const auto lines = dump(doc);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1]["DomainName"], "пример");
    EXPECT_EQ(lines[1]["DomainZone"], 8);

    const auto text = dir.write("list.txt", "example.com\n");
    EXPECT_EQ(RunKorvCliShell("krv dump " + text.string()).exitCode, 2) << "not a document";
    EXPECT_EQ(RunKorvCliShell("krv dump " + (dir.path() / "missing.krv").string()).exitCode, 2);
    EXPECT_EQ(RunKorvCliShell("krv dump").exitCode, 2);
    EXPECT_EQ(RunKorvCliShell("krv").exitCode, 2);
    EXPECT_EQ(RunKorvCliShell("krv explode " + doc).exitCode, 2);
    // Covers a path that is not a document, a missing document, missing arguments, an unknown
    // subcommand, a folder that does not exist and a missing list file.
    EXPECT_EQ(RunKorvCliShell("krv create " + (dir.path() / "no/folder.krv").string(), "a.com\n")
                  .exitCode,
              2);
    EXPECT_EQ(
        RunKorvCliShell("krv create " + doc + " " + (dir.path() / "missing.txt").string()).exitCode,
        2);
    EXPECT_EQ(RunKorvCliShell("check --document " + text.string()).exitCode, 2);
    EXPECT_EQ(dir.read("list.txt"), "example.com\n") << "a file that is no document is kept";

    // A damaged document shows the rows before the damage, then fails.
    const std::string whole = dir.read("stdin.krv");
    // Cutting five bytes off the end damages the last row; dump prints the header and the first
    // row, then exits 2.
    dir.write("cut.krv", whole.substr(0, whole.size() - 5));
    const CliRun cut = RunKorvCliShell("krv dump " + (dir.path() / "cut.krv").string());
    EXPECT_EQ(cut.exitCode, 2);
    EXPECT_EQ(JsonLines(cut.out).size(), 2u);
}

// The dump reads documents as the window does: overlong texts cut to their caps and counted.
TEST(CliKrv, DumpCutsOverlongTextsAndSaysSo) {
    TempDir dir;
    korv::TDomainItems list;
    list.BuildFields({korv::WhoisFieldSpecs()});
    korv::TDomainName huge;
    // The name, note and group name are built in process, far over their caps, and saved as they
    // are so that the cuts happen when the dump reads them.
    huge.Name = std::string(5000, 'a');
    huge.Zone = korv::dzCom;
    list.AddNames(korv::TDomainArray{huge}, 0);
    list.SetString(0, korv::TDomainItems::kNoteField, std::string(1 << 20, 'n'));
    list.SetGroupNames({std::string(100000, 'g'), "work"});
    const std::string doc = (dir.path() / "huge.krv").string();
    std::string error;
    ASSERT_TRUE(korv::SaveDocument(list, {}, doc, error)) << error;

    const CliRun run = RunKorvCliShell("krv dump " + doc);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<json> lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 2u);
    // Holds one count for each kind of text that was cut.
    EXPECT_EQ(lines[0]["cutTexts"], json({{"names", 1}, {"texts", 1}, {"groupNames", 1}}));
    EXPECT_EQ(lines[0]["groupNames"],
              json({std::string(korv::kMaxGroupNameBytes, 'g'), "work"}));
    EXPECT_EQ(lines[1]["DomainName"], std::string(korv::kDomainFieldBytes, 'a'));
    EXPECT_EQ(lines[1]["Note"].get<std::string>().size(), korv::kMaxDocumentTextBytes);
    // The cut is reported on stderr while the dump still succeeds.
    EXPECT_NE(run.err.find("were cut"), std::string::npos) << run.err;
}

TEST(CliKrv, AnInterruptedScanResumesWithTheRowsNotYetKnown) {
    TempDir dir;
    dir.write("replies/default", "Domain not found.\r\n");
    // Only stuck.msk.ru hangs; every other name gets the default "not found" reply.
    dir.write("rules.json", R"({"stuck.msk.ru": {"action": "hang"}})");
    FakeWhois server({"--replies", (dir.path() / "replies").string(), "--rules",
                      (dir.path() / "rules.json").string()});
    const std::string settings = WriteSettingsPointingAt(dir, server);
    const std::string doc = (dir.path() / "resume.krv").string();
    ASSERT_EQ(
        RunKorvCliShell("krv create " + doc, "first.msk.ru\nstuck.msk.ru\nlast.msk.ru\n").exitCode,
        0);

    // exec makes sh replace itself with korv-cli, so SIGINT goes to the program and not to the
    // shell.
    const std::string command = "exec " + std::string(KORV_CLI_PATH) + " check --document " + doc +
                                " --timeout 60000 --settings " + settings +
                                " >/dev/null 2>/dev/null";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Two queries means first.msk.ru was answered and stuck.msk.ru is hanging.
    server.waitForQueries(2, 10000);
    ::kill(pid, SIGINT);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    // last.msk.ru was never asked, so the interrupt stopped the scan at the hanging row.
    EXPECT_EQ(queriedNames(server), (std::vector<std::string>{"first.msk.ru", "stuck.msk.ru"}));

    auto lines = dump(doc);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1]["State"], 0);
    EXPECT_LT(lines[2]["State"].get<int>(), -1) << "the interrupted row is not known";
    EXPECT_EQ(lines[3]["State"], -3);

    // Emptying the rules and reloading them makes the running server answer stuck.msk.ru normally.
    dir.write("rules.json", "{}");
    server.reloadRules();
    ASSERT_EQ(RunKorvCliShell("check --document " + doc + " --settings " + settings).exitCode, 0);
    // On resume only the rows not yet known are queried, in document order; first.msk.ru, already
    // free, is skipped.
    EXPECT_EQ(queriedNames(server, 2), (std::vector<std::string>{"stuck.msk.ru", "last.msk.ru"}));
    lines = dump(doc);
    ASSERT_EQ(lines.size(), 4u);
    for (size_t row = 1; row < 4; ++row)
        EXPECT_EQ(lines[row]["State"], 0) << lines[row]["DomainName"];
}

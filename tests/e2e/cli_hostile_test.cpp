// korv-cli under what users and servers throw at it: signals, readers that go away,
// endless input, control characters in replies, secrets kept out of the arguments.

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/cli_runner.h"
#include "support/fake_whois.h"
#include "support/socks_server.h"
#include "support/temp_dir.h"

using namespace korv::test;
using namespace std::chrono_literals;

namespace {

// Starts a command line in bash; returns its process id.
pid_t StartBash(const std::string& command) {
    // The child runs the command in bash; if exec fails it leaves with _exit(127), the shell's
    // code for a command that cannot run, without running the test process's exit handlers. The
    // parent gets -1 if fork fails, which callers catch with ASSERT_GT.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/bash", "bash", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

int ExitCodeOf(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Follows the shell convention of 128 plus the signal number, so SIGINT gives 130, SIGTERM 143
    // and SIGPIPE 141; a program that exits with 130 and one killed by SIGINT look the same here.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string Cli() {
    // Quoted because the path is pasted into bash command lines.
    return ShellQuoted(KORV_CLI_PATH);
}

// Counts entries whose name contains ".tmp-"; after a finished save the tests expect none to be
// left.
size_t TemporaryFilesIn(const std::filesystem::path& dir) {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        count += entry.path().filename().string().find(".tmp-") != std::string::npos;
    return count;
}

// `check` of two names into a document, against a server that never answers; started in
// the background and under way once its first query has arrived.
struct HangingScan {
    // Members are built in declaration order, so dir must come before document and silent, which
    // depend on it.
    TempDir dir;
    FakeWhois silent{{"--action", "hang"}};
    std::string document = (dir.path() / "scan.krv").string();
    pid_t pid = -1;

    explicit HangingScan(const std::string& options) {
        const std::string settings = WriteSettingsPointingAt(dir, silent);
        const auto list = dir.write("names.txt", "a.msk.ru\nb.msk.ru\n");
        // exec makes bash replace itself with korv-cli, so pid is the program itself and the
        // signals sent by the tests reach it directly rather than reaching bash.
        pid = StartBash("exec " + Cli() + " check " + ShellQuoted(list.string()) + " --document " +
                        ShellQuoted(document) + " --settings " + ShellQuoted(settings) + " " +
                        options + " > " + ShellQuoted((dir.path() / "out.txt").string()) +
                        " 2>/dev/null");
        // Waiting for the first query makes sure a signal lands while the scan is under way, not
        // before it starts.
        silent.waitForQueries(1);
    }
};

} // namespace

TEST(CliSignals, CtrlCTwiceStillSavesEverythingAndExits130) {
    HangingScan scan("");
    const TempDir& dir = scan.dir;
    const std::string& document = scan.document;
    const pid_t pid = scan.pid;
    ASSERT_GT(pid, 0);
    // Kept so the test can prove that korv.ini was rewritten on the way out.
    const std::string iniBefore = dir.read("korv.ini");
    ::kill(pid, SIGINT);
    std::this_thread::sleep_for(20ms); // the second press, well within half a second
    ::kill(pid, SIGINT);
    EXPECT_EQ(ExitCodeOf(pid), 130);

    // Both rows are still printed as JSON lines even though the server never answered either
    // query.
    EXPECT_EQ(JsonLines(dir.read("out.txt")).size(), 2u);
    const CliRun dump = RunKorvCliShell("krv dump " + ShellQuoted(document));
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_EQ(JsonLines(dump.out).size(), 3u) << "header and both rows";
    EXPECT_NE(dir.read("korv.ini"), iniBefore) << "the request history is saved";
    // An interrupted save must not leave temporary files beside the document.
    EXPECT_EQ(TemporaryFilesIn(dir.path()), 0u);
}

TEST(CliCheck, ALongScanSavesItsDocumentWhileScanning) {
    // With --save-every 1 the document has to appear on disk while the first query is still
    // hanging; the 60-second timeout keeps the query open for the whole test.
    HangingScan scan("--timeout 60000 --save-every 1");
    const std::string& document = scan.document;
    const pid_t pid = scan.pid;
    ASSERT_GT(pid, 0);
    bool savedWhileScanning = false;
    // Polls for at most 100 x 50 ms, about five seconds.
    for (int i = 0; i < 100 && !savedWhileScanning; ++i) {
        std::this_thread::sleep_for(50ms);
        savedWhileScanning = std::filesystem::exists(document);
    }
    // WNOHANG returns 0 only while the child is still running, which shows the file came from a
    // save during the scan and not at the end.
    EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), 0) << "still scanning";
    ::kill(pid, SIGTERM);
    // SIGTERM ends it with 143, and the document saved mid-scan must still be readable afterwards.
    EXPECT_EQ(ExitCodeOf(pid), 143);
    EXPECT_TRUE(savedWhileScanning);
    const CliRun dump = RunKorvCliShell("krv dump " + ShellQuoted(document));
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
}

TEST(CliSignals, AReaderThatGoesAwayStopsThePrintingNotTheSaving) {
    TempDir dir;
    dir.write("replies/default", "Domain not found.\r\n");
    FakeWhois server({"--replies", (dir.path() / "replies").string()});
    const std::string settings = WriteSettingsPointingAt(dir, server);
    // Rows without a server are printed without a query: enough to overflow a pipe.
    std::string names = "free.msk.ru\n";
    for (int i = 0; i < 5000; ++i)
        names += "name" + std::to_string(i) + ".bz\n";
    const auto list = dir.write("names.txt", names);
    const std::string iniBefore = dir.read("korv.ini");

    // head closes the pipe after 10 bytes, long before 5001 rows are written; PIPESTATUS[0] makes
    // bash exit with korv-cli's status rather than head's.
    const pid_t pid = StartBash(Cli() + " check " + ShellQuoted(list.string()) + " --settings " +
                                ShellQuoted(settings) + " 2>/dev/null | head -c 10 >/dev/null;" +
                                " exit ${PIPESTATUS[0]}");
    ASSERT_GT(pid, 0);
    // Exit 1 shows the program saw a failed write and went on to save its settings instead of
    // being killed by SIGPIPE.
    EXPECT_EQ(ExitCodeOf(pid), 1) << "a failed write, not SIGPIPE (141)";
    const std::string ini = dir.read("korv.ini");
    EXPECT_NE(ini, iniBefore);
    EXPECT_NE(ini.find("Count9."), std::string::npos) << ini;
}

TEST(CliCheck, ADocumentThatIsMissingNeedsAList) {
    TempDir dir;
    const std::string document = (dir.path() / "typo.krv").string();
    // A document that does not exist, with no list to fill it, is an error that names the file,
    // and the file is not created.
    const CliRun run = RunKorvCliShell("check --document " + ShellQuoted(document));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("typo.krv"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(document));
}

TEST(CliCheck, TsvEscapesControlCharactersFromReplies) {
    TempDir dir;
    dir.write("replies/evil.msk.ru", "Domain Name: EVIL.MSK.RU\r\n"
                                     "Registry Expiry Date: 2099-04-24T00:00:00Z\r\n"
                                     "Sponsoring Registrar: A\x1b[2J\x07\x08Z\x7f\t.\r\n");
    FakeWhois server({"--replies", (dir.path() / "replies").string()});
    const std::string settings = WriteSettingsPointingAt(dir, server);
    const CliRun run =
        RunKorvCliShell("check --format tsv --settings " + ShellQuoted(settings), "evil.msk.ru\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\tA\\u001b[2J\\u0007\\u0008Z\\u007f .\t"), std::string::npos)
        << run.out;
    // Any byte below 0x20 or equal to 0x7f other than the newline and tab separators counts as a
    // raw control character.
    const bool raw = std::any_of(run.out.begin(), run.out.end(), [](char c) {
        return c != '\n' && c != '\t' && (static_cast<unsigned char>(c) < 0x20 || c == 0x7f);
    });
    EXPECT_FALSE(raw) << run.out;
}

TEST(CliCheck, TsvShowsDirectionControlsOfNamesAndReplies) {
    TempDir dir;
    dir.write("replies/turned.msk.ru", "Domain Name: TURNED.MSK.RU\r\n"
                                       "Registry Expiry Date: 2099-04-24T00:00:00Z\r\n"
                                       "Sponsoring Registrar: \u202Eevil\u202C Ltd\r\n");
    FakeWhois server({"--replies", (dir.path() / "replies").string()});
    const std::string settings = WriteSettingsPointingAt(dir, server);
    const CliRun run = RunKorvCliShell("check --format tsv --settings " + ShellQuoted(settings),
                                       "turned.msk.ru\n\u202Eevil\u202Cgpj.ru\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\t<U+202E>evil<U+202C> Ltd"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n<U+202E>evil<U+202C>gpj.ru\t"), std::string::npos) << run.out;
    // No raw U+202E remains anywhere, in names or in reply fields.
    EXPECT_EQ(run.out.find("\u202E"), std::string::npos) << run.out;
}

TEST(CliInput, EndlessInputAndDevicesAreRefused) {
    // /dev/zero never ends, so each command must stop at its input cap instead of reading for
    // ever.
    const std::string zero = " < /dev/zero";
    struct Case {
        const char* command;
        const char* message;
    };
    const Case refused[] = {
        {"parse", "longer than 1048576 bytes"},
        {"check --settings /dev/null", "longer than 1048576 bytes"},
        {"krv create /nonexistent/x.krv", "longer than 1048576 bytes"},
        {"analyze --zone com --server 7", "larger than a reply can be"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.command);
        const CliRun run = RunKorvCliShell(std::string(c.command) + zero);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // The only newline is the last character, so the refusal is exactly one terminated line.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }

    // A list named on the command line that is a device is refused, not read for ever.
    const CliRun device = RunKorvCliShell("krv create /nonexistent/x.krv /dev/zero");
    EXPECT_EQ(device.exitCode, 2);
    EXPECT_NE(device.err.find("/dev/zero: not a regular file"), std::string::npos) << device.err;
}

// Scripts pair input and output lines: a line too long for a name field has its own
// object, in its place, saying why, from standard input and from the arguments alike.
TEST(CliParse, ALineTooLongForANameGetsItsOwnRefusal) {
    // longName is 129 + 4 = 133 bytes and is refused; longest is 125 + 3 = 128 bytes, exactly the
    // limit, and is accepted.
    const std::string longName = std::string(129, 'x') + ".com";
    const std::string longest = std::string(128 - 3, 'y') + ".ru";
    // Standard input also tests a CRLF ending, a 5000-byte line and a last line without a newline.
    const std::string input = "a.com\n" + longName + "\r\n" + longest + "\n" +
                              std::string(5000, 'z') + "\nb.ru";
    const CliRun fromInput = RunKorvCliShell("parse", input);
    const CliRun fromArguments = RunKorvCli({"parse", "a.com", longName, longest, "b.ru"});
    for (const CliRun* run : {&fromInput, &fromArguments}) {
        EXPECT_EQ(run->exitCode, 0);
        EXPECT_EQ(run->err, "");
        const auto lines = JsonLines(run->out);
        // Standard input has the extra 5000-byte line, so it yields five objects where the
        // arguments yield four.
        ASSERT_EQ(lines.size(), run == &fromInput ? 5u : 4u) << run->out;
        EXPECT_EQ(lines[0]["ace"], "a.com");
        EXPECT_EQ(lines[1], (nlohmann::json{{"ok", false},
                                            {"error", "longer than 128 bytes, the most a name holds"}}));
        EXPECT_EQ(lines[2]["ace"], longest);
        EXPECT_EQ(lines.back()["ace"], "b.ru");
        if (run == &fromInput) {
            EXPECT_EQ(lines[3], lines[1]);
        }
        // Checks the raw text as well as the parsed lines: the refusal is exactly the second line,
        // directly after the first object.
        EXPECT_EQ(run->out.substr(run->out.find('\n') + 1, lines[1].dump().size()),
                  lines[1].dump());
    }
}

TEST(CliInput, RunningOutOfMemoryIsAOneLineErrorWithExitCode2) {
    TempDir dir;
    std::string words;
    for (int i = 0; i < 2200; ++i)
        words += "w" + std::to_string(i) + "\n";
    const std::string list = ShellQuoted(dir.write("words.txt", words).string());
    // 4.84 million names do not fit in 120 MB of address space.
    const pid_t pid = StartBash("ulimit -v 120000; exec " + Cli() +
                                " generate --zones com --begin " + list + " --end " + list +
                                " >/dev/null 2>" + ShellQuoted((dir.path() / "err.txt").string()));
    ASSERT_GT(pid, 0);
    // Running out of memory must end as the usual exit 2 with a single message rather than as an
    // abort.
    EXPECT_EQ(ExitCodeOf(pid), 2);
    EXPECT_EQ(dir.read("err.txt"), "korv-cli: out of memory\n");
}

TEST(CliWhois, TakesTheSocksPasswordFromTheEnvironment) {
    TempDir dir;
    dir.write("replies/example.com", "Domain Name: EXAMPLE.COM\r\n");
    FakeWhois server({"--replies", (dir.path() / "replies").string()});
    SocksServer proxy;
    const uint16_t port = proxy.start("user", "secret");
    // A port of 0 means the proxy could not start, so the test is skipped instead of failed.
    if (port == 0) GTEST_SKIP() << proxy.error();
    const std::string settings = WriteSettingsPointingAt(dir, server);
    // The --socks value gives a user but no password, so the only password source is the
    // environment.
    const std::string whois = "whois example.com --settings " + ShellQuoted(settings) +
                              " --socks user@127.0.0.1:" + std::to_string(port);

    ::setenv("KORV_SOCKS_PASSWORD", "secret", 1);
    const CliRun withPassword = RunKorvCliShell(whois);
    ::setenv("KORV_SOCKS_PASSWORD", "wrong", 1);
    const CliRun wrong = RunKorvCliShell(whois);
    ::unsetenv("KORV_SOCKS_PASSWORD");
    EXPECT_EQ(withPassword.exitCode, 0) << withPassword.err;
    EXPECT_EQ(withPassword.out, "Domain Name: EXAMPLE.COM\r\n");
    // A rejected proxy login gives exit code 3, not the 2 used for bad input.
    EXPECT_EQ(wrong.exitCode, 3);
}

// korv-cli analyze: a saved reply in, one JSON line out.

#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/cli_runner.h"
#include "support/temp_dir.h"

namespace korv::test {
namespace {

// `arguments` are shell words after "korv-cli analyze".
CliRun Analyze(const std::string& arguments) {
    // Runs through a shell, so arguments may carry redirections such as "< file".
    return RunKorvCliShell("analyze " + arguments);
}

std::string Reply(const std::string& name) {
    return ShellQuoted(std::string(KORV_TEST_DATA_DIR) + "/replies/" + name);
}

nlohmann::json OneJsonLine(const CliRun& run) {
    // A run must exit 0, write nothing to stderr, and end with its only newline: the first newline
    // must also be the last byte.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
    return nlohmann::json::parse(run.out);
}

TEST(CliAnalyze, RussianRegistryReplyFromAFile) {
    // --today fixes the current date, so dates derived from it (such as freedate) stay stable.
    nlohmann::json j = OneJsonLine(Analyze("--zone ru --server 0 --today 2026-01-15 " +
                                           Reply("whois.tcinet.ru/ru_delegated.txt")));
    EXPECT_EQ(j["understood"], true);
    EXPECT_EQ(j["state"], 2);
    EXPECT_EQ(j["stateText"], "Registered");
    EXPECT_EQ(j["verified"], 1);
    EXPECT_EQ(j["organization"], "\"Korv Test\" LLC");
    EXPECT_EQ(j["registrar"], "EXAMPLE-REG-RU");
    EXPECT_EQ(j["created"], "2004-03-03T21:00:00");
    EXPECT_EQ(j["paidTill"], "2031-03-04T21:00:00");
    EXPECT_EQ(j["freedate"], "2031-04-05T00:00:00");
    // A date the reply lacks is printed as null, not left out.
    EXPECT_TRUE(j["updated"].is_null());
    EXPECT_EQ(j["regIanaId"], -3);
    // Every field is there, in the documented order.
    EXPECT_EQ(j.size(), 15u);
    // Parsed nlohmann::json keeps keys sorted, so field order can only be checked on the raw text.
    EXPECT_NE(Analyze("--zone ru --server 0 " + Reply("whois.tcinet.ru/ru_delegated.txt"))
                  .out.find("{\"understood\":true,\"state\":2,\"stateText\":\"Registered\","
                            "\"verified\":1,\"person\":\"\",\"organization\":"),
              std::string::npos);
}

TEST(CliAnalyze, ComReplyWithReferralFromStdin) {
    // The reply arrives on stdin through the shell redirect, and --referral names the registrar
    // host whose details are merged in.
    nlohmann::json j = OneJsonLine(Analyze(
        "--zone com --server 7 --referral whois.example-registrar.com --today 2015-01-10 < " +
        Reply("whois.verisign-grs.com/com_registered_with_referral.txt")));
    EXPECT_EQ(j["state"], 2);
    EXPECT_EQ(j["paidTill"], "2016-03-17T04:00:00");
    EXPECT_EQ(j["person"], "Anna Example");
    EXPECT_EQ(j["regDmnId"], "123456789_DOMAIN_COM-VRSN");
    EXPECT_EQ(j["regIanaId"], 9999);

    j = OneJsonLine(
        Analyze("--zone com --server 7 " + Reply("whois.verisign-grs.com/com_free.txt")));
    EXPECT_EQ(j["state"], 0);
    EXPECT_EQ(j["stateText"], "Free");
}

TEST(CliAnalyze, UnrecognisedAndBannedReplies) {
    nlohmann::json j = OneJsonLine(
        Analyze("--zone ru --server 0 " + Reply("whois.tcinet.ru/invalid_request.txt")));
    // An unrecognised reply is reported with understood false, while a ban below counts as
    // understood.
    EXPECT_EQ(j["understood"], false);
    EXPECT_EQ(j["state"], -7);
    EXPECT_EQ(j["stateText"], "Unrecognized");

    j = OneJsonLine(Analyze("--zone ru --server 4 " + Reply("whois.reg.ru/rate_limit_own.txt")));
    EXPECT_EQ(j["understood"], true);
    EXPECT_EQ(j["state"], -6);
    EXPECT_EQ(j["stateText"], "Ban");
}

TEST(CliAnalyze, IdnZoneInEitherForm) {
    // The zone is accepted in lowercase ACE, Unicode and uppercase ACE forms alike.
    for (const char* zone : {"xn--p1ai", "рф", "XN--P1AI"}) {
        nlohmann::json j = OneJsonLine(Analyze(std::string("--zone ") + ShellQuoted(zone) +
                                               " --server 0 --today 2026-01-15 " +
                                               Reply("whois.tcinet.ru/rf_delegated.txt")));
        EXPECT_EQ(j["state"], 2) << zone;
        EXPECT_EQ(j["organization"], "ООО «Пример»") << zone;
    }
}

TEST(CliAnalyze, BytesThatAreNotUtf8AreEscaped) {
    TempDir dir;
    // The bytes on the org line are not valid UTF-8; each such byte must come out as a literal
    // \xHH escape, while the ASCII around it stays as it is.
    const auto file = dir.write("reply.txt", "domain: X.RU\n"
                                             "state:  REGISTERED, DELEGATED\n"
                                             "org:    \xCE\xCE\xCE \"Caf\xE9\"\n");
    nlohmann::json j = OneJsonLine(Analyze("--zone ru --server 0 " + ShellQuoted(file.string())));
    EXPECT_EQ(j["organization"], "\\xCE\\xCE\\xCE \"Caf\\xE9\"");
}

TEST(CliAnalyze, BadInputExitsWith2AndOneLine) {
    const std::string file = Reply("whois.tcinet.ru/ru_free.txt");
    const std::string cases[] = {
        "--zone nosuchzone --server 0 " + file,
        "--zone ru --server 1000 " + file,
        "--zone ru --server -1 " + file,
        "--zone ru --server x " + file,
        "--zone info " + file, // no record serves it
        "--server 0 " + file,
        "--zone ru --server 0 --today 2026-02-30 " + file,
        "--zone ru --server 0 --today tomorrow " + file,
        "--zone ru --server 0 /nonexistent/reply.txt",
        "--zone ru --server 0 --colour " + file,
    };
    for (const std::string& arguments : cases) {
        SCOPED_TRACE(arguments);
        CliRun run = Analyze(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        // The error goes to stderr as exactly one line starting with "korv-cli: ", and stdout
        // stays empty.
        EXPECT_EQ(run.err.rfind("korv-cli: ", 0), 0u) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
}

TEST(CliAnalyze, ManyFilesGiveOneLineEachNamedByFile) {
    const std::string free =
        std::string(KORV_TEST_DATA_DIR) + "/replies/whois.tcinet.ru/ru_free.txt";
    const std::string taken =
        std::string(KORV_TEST_DATA_DIR) + "/replies/whois.tcinet.ru/ru_delegated.txt";
    // With several files, each line gains a leading "file" field, giving 16 fields instead of 15.
    const CliRun run = Analyze("--zone ru --server 0 --today 2026-01-15 " + ShellQuoted(free) +
                               " " + ShellQuoted(taken));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(run.out.rfind("{\"file\":", 0), 0u) << "the path comes first";
    EXPECT_EQ(lines[0]["file"], free);
    EXPECT_EQ(lines[0]["stateText"], "Free");
    EXPECT_EQ(lines[1]["file"], taken);
    EXPECT_EQ(lines[1]["stateText"], "Registered");
    EXPECT_EQ(lines[1].size(), 16u);
}

} // namespace
} // namespace korv::test

// korv-cli rdap-bootstrap against the loopback RDAP server, trusted through the settings.

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "support/cli_runner.h"
#include "support/fake_rdap.h"
#include "support/temp_dir.h"

using namespace korv::test;

namespace {

// The program's own file as IANA might publish it later: the same services, a newer date.
std::string NewerIanaFile() {
    // Reads the whole shipped bootstrap file into one string; the path climbs two folders up from
    // the test data directory.
    std::ifstream in(std::string(KORV_TEST_DATA_DIR) + "/../../data/rdap-bootstrap.json");
    std::string text(std::istreambuf_iterator<char>(in), {});
    // Finds the value of the first "publication" key: the first quote after the colon that follows
    // the key, plus one, so start points at the date's first character.
    const auto at = text.find("\"publication\"");
    const auto start = text.find('"', text.find(':', at)) + 1;
    // Replaces only the old date's characters, up to the closing quote, so the services stay as
    // shipped and the lookups below resolve as they would with the program's own file.
    return text.replace(start, text.find('"', start) - start, "2026-12-01T00:00:00Z");
}

} // namespace

TEST(CliRdapBootstrap, UpdateFetchesOverVerifiedTlsAndShowUsesTheNewFile) {
    TempDir files;
    files.write("dns.json", NewerIanaFile());
    // The server answers requests under baseUrl() from files in this folder, so dns.json is
    // reachable and gone.json is not.
    FakeRdap server({"--replies", files.path().string()});
    TempDir settings;
    // CaFile is what lets the CLI verify the loopback server's certificate; the second test runs
    // the same update without it and fails.
    const std::string ini =
        settings.write("korv.ini", "[Network]\nCaFile=" + server.caFile() + "\n").string();

    CliRun update = RunKorvCli({"rdap-bootstrap", "update", "--url", server.baseUrl() + "dns.json",
                                "--settings", ini});
    ASSERT_EQ(update.exitCode, 0) << update.err;
    ASSERT_EQ(JsonLines(update.out).size(), 1u);
    EXPECT_EQ(JsonLines(update.out)[0]["publication"], "2026-12-01T00:00:00Z");

    CliRun show = RunKorvCli({"rdap-bootstrap", "show", "--settings", ini});
    ASSERT_EQ(show.exitCode, 0) << show.err;
    ASSERT_EQ(JsonLines(show.out).size(), 1u);
    EXPECT_EQ(JsonLines(show.out)[0]["publication"], "2026-12-01T00:00:00Z");
    // update stored the fetched file beside the settings file, and show reads it from there.
    EXPECT_EQ(JsonLines(show.out)[0]["file"], settings.path().string() + "/rdap-bootstrap.json");

    CliRun bases = RunKorvCli({"rdap-bootstrap", "show", "a.guru", "b.org", "c.nowhere", "--settings", ini});
    ASSERT_EQ(bases.exitCode, 0) << bases.err;
    const auto lines = JsonLines(bases.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["base"], "https://rdap.identitydigital.services/rdap/");
    EXPECT_EQ(lines[1]["base"], "https://rdap.publicinterestregistry.org/rdap/");
    // A zone with no service in the file still gets its line, with an empty base, and the exit
    // code stays 0.
    EXPECT_EQ(lines[2]["base"], "");

    // A failed update exits 1 and keeps the earlier file, naming its publication date in the
    // error.
    CliRun failed = RunKorvCli({"rdap-bootstrap", "update", "--url", server.baseUrl() + "gone.json",
                                "--settings", ini});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.err.find("2026-12-01T00:00:00Z stays in use"), std::string::npos) << failed.err;
}

TEST(CliRdapBootstrap, WithoutTheCaItRefusesAndSaysWhy) {
    TempDir files;
    files.write("dns.json", R"({"publication":"x","services":[[["com"],["https://r/"]]]})");
    FakeRdap server({"--replies", files.path().string()});
    TempDir settings;
    // Empty settings mean no CaFile, so the loopback certificate cannot be verified and fetching
    // fails.
    const std::string ini = settings.write("korv.ini", "").string();
    CliRun update = RunKorvCli({"rdap-bootstrap", "update", "--url", server.baseUrl() + "dns.json",
                                "--settings", ini});
    EXPECT_EQ(update.exitCode, 1);
    EXPECT_NE(update.err.find("cannot fetch"), std::string::npos) << update.err;
    // Usage errors exit 2: no subcommand, or an unknown one. This keeps them apart from the fetch
    // failure's 1.
    EXPECT_EQ(RunKorvCli({"rdap-bootstrap"}).exitCode, 2);
    EXPECT_EQ(RunKorvCli({"rdap-bootstrap", "fetch"}).exitCode, 2);
}

// korv-cli check over both protocols: RDAP records answered by the loopback RDAP server
// (trusted through the settings), port-43 records by fakewhois.

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "support/cli_runner.h"
#include "support/fake_rdap.h"
#include "support/fake_whois.h"
#include "support/temp_dir.h"

using namespace korv::test;

namespace {

// Builds count names, one per line: Names("n", 3, "com") gives n0.com, n1.com and n2.com.
std::string Names(const std::string& stem, int count, const std::string& zone) {
    std::string text;
    for (int i = 0; i < count; ++i) text += stem + std::to_string(i) + "." + zone + "\n";
    return text;
}

// Member order matters. dir is built first, then writeReplies fills it, since written exists only
// to make that call during member initialisation. Only after that are whois and rdap started on
// the filled folders.
struct Servers {
    TempDir dir;
    bool written = writeReplies();
    FakeWhois whois;
    FakeRdap rdap;
    std::string settings;

    // The settings point check at both servers and trust the RDAP server's CA. extraSettings is
    // appended after them, so a test can add sections such as [Whois].
    explicit Servers(std::vector<std::string> rdapArgs, const std::string& extraSettings = "")
        : whois({"--replies", (dir.path() / "whois").string()}),
          rdap(withReplies(std::move(rdapArgs))) {
        settings = dir.write("korv.ini", SettingsPointingAt(whois, rdap.baseUrl(), rdap.caFile()) +
                                             extraSettings)
                       .string();
    }
    // whois/default answers every port-43 query as not found. taken.info is the only RDAP reply
    // file, and the tests expect every other name to come back free (state 0).
    bool writeReplies() {
        dir.write("whois/default", "No match for domain.\r\n");
        dir.write("rdap/taken.info.json", R"({"objectClassName":"domain","ldhName":"taken.info",
            "handle":"D503300000040403495-LRMS","status":["client transfer prohibited"],
            "events":[{"eventAction":"registration","eventDate":"2001-07-31T23:57:50Z"},
                      {"eventAction":"expiration","eventDate":"2099-07-31T23:57:50Z"}],
            "entities":[{"roles":["registrar"],"vcardArray":["vcard",[["fn",{},"text","Registrar One"]]],
                         "publicIds":[{"type":"IANA Registrar ID","identifier":"146"}]}],
            "nameservers":[{"ldhName":"ns1.example.net"},{"ldhName":"ns2.example.net"}]})");
        return true;
    }
    // Puts --replies ahead of any arguments the test passes.
    std::vector<std::string> withReplies(std::vector<std::string> args) {
        args.insert(args.begin(), {"--replies", (dir.path() / "rdap").string()});
        return args;
    }
    std::map<std::string, int> rdapAsked() const {
        std::map<std::string, int> asked;
        for (const FakeRdapRequest& r : rdap.requests()) ++asked[r.name];
        return asked;
    }
};

} // namespace

TEST(CliRdapCheck, InfoAndGuruAreCheckedOverRdapIntoTheSameColumns) {
    // No extra RDAP arguments, so the server answers straight from the replies folder.
    Servers servers({});
    const CliRun run = RunKorvCli({"check", "--settings", servers.settings},
                                  "taken.info\nfree.guru\nfree.email\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto rows = JsonLines(run.out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["state"], 2) << rows[0].dump(); // delegated
    EXPECT_EQ(rows[0]["Registrar"], "Registrar One");
    // RegIanaId is taken from the registrar entity's publicIds and compared as a number, not a
    // string. RegDmnId is the domain's handle.
    EXPECT_EQ(rows[0]["RegIanaId"], 146);
    EXPECT_EQ(rows[0]["RegDmnId"], "D503300000040403495-LRMS");
    EXPECT_EQ(rows[0]["NServer"], "ns1.example.net, ns2.example.net");
    // PaidTill is the expiration event's date, printed without the trailing Z.
    EXPECT_EQ(rows[0]["PaidTill"], "2099-07-31T23:57:50");
    EXPECT_EQ(rows[1]["state"], 0) << rows[1].dump();
    EXPECT_EQ(rows[2]["state"], 0) << rows[2].dump();
    // info, guru and email names all went over RDAP only.
    EXPECT_TRUE(servers.whois.queries().empty()) << "these zones have no port-43 server";
    for (const FakeRdapRequest& r : servers.rdap.requests()) {
        // Every request asks for the /domain/<name> path and accepts both the RDAP and the plain
        // JSON media type.
        EXPECT_EQ(r.accept, "application/rdap+json, application/json");
        EXPECT_EQ(r.target, "/domain/" + r.name);
    }
}

TEST(CliRdapCheck, ComGoesToTheCellsOfBothProtocols) {
    // The --behave argument slows the RDAP server's replies. The assertions only need both
    // protocols to take part and each name to go to exactly one of them.
    Servers servers({"--behave", "*=slow:50"});
    const CliRun run = RunKorvCli({"check", "--settings", servers.settings}, Names("n", 40, "com"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto rows = JsonLines(run.out);
    ASSERT_EQ(rows.size(), 40u);
    for (const auto& row : rows) EXPECT_EQ(row["state"], 0) << row.dump();
    size_t byRdap = servers.rdap.requests().size(), byWhois = servers.whois.queries().size();
    EXPECT_GT(byRdap, 0u);
    EXPECT_GT(byWhois, 0u);
    EXPECT_EQ(byRdap + byWhois, 40u) << "each name asked once";
}

TEST(CliRdapCheck, PreferringRdapLeavesItsZonesToIt) {
    // Rdap=2 in [Whois] sends every com name to RDAP and none to port 43, as the two checks below
    // show.
    Servers servers({}, "[Whois]\nRdap=2\n");
    const CliRun run = RunKorvCli({"check", "--settings", servers.settings}, Names("p", 5, "com"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(servers.rdap.requests().size(), 5u);
    EXPECT_TRUE(servers.whois.queries().empty());
}

TEST(CliRdapCheck, A429HoldsTheCellForRetryAfter) {
    // The server limits requests and names a 3-second Retry-After in its refusals, so some of the
    // three names are limited at first.
    Servers servers({"--limit", "1/3000", "--retry-after", "3"});
    const CliRun run = RunKorvCli({"check", "--settings", servers.settings}, Names("h", 3, "info"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const auto& row : JsonLines(run.out)) EXPECT_EQ(row["state"], 0) << row.dump();
    const auto log = servers.rdap.requests();
    int limited = 0;
    // After each request logged as limited, the next request must come at least 3000 ms later. The
    // loop bound i + 1 < size skips the last entry, which has no follower.
    for (size_t i = 0; i + 1 < log.size(); ++i)
        if (log[i].action == "limited") {
            ++limited;
            EXPECT_GE(log[i + 1].t - log[i].t, 3000.0) << "request " << i + 1;
        }
    // At least one request must have been limited, or the timing check above tested nothing.
    EXPECT_GE(limited, 1);
}

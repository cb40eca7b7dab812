// The RDAP bootstrap: longest-label match, reading IANA's format, the copy beside the
// settings, and fetching a new one from the loopback RDAP server.

#include <filesystem>

#include <gtest/gtest.h>

#include "whois/rdap_bootstrap.h"
#include "support/fake_rdap.h"
#include "support/temp_dir.h"

using namespace korv;
using korv::test::FakeRdap;
using korv::test::TempDir;

namespace {

// Four services cover the lookup rules the tests check: "co.uk" lies inside "uk", "ORG.UK." is
// written in capitals with a trailing dot, one entry lists two labels, and "xn--p1ai" offers only
// an http URL. The publication value also serves as a marker that a failed parse left this content
// untouched.
const char* const kSmall = R"({"publication":"2026-01-01T00:00:00Z","version":"1.0","services":[
  [["uk"],["https://rdap.uk.example/uk/"]],
  [["co.uk","ORG.UK."],["http://rdap.co.example/","https://rdap.co.example/"]],
  [["guru","email"],["https://rdap.id.example/rdap/"]],
  [["xn--p1ai"],["http://rdap.rf.example/"]]]})";

// The program's copy as the source tree holds it; the build puts it beside the programs.
const std::string kShippedFile = std::string(KORV_TEST_DATA_DIR) + "/../../data/rdap-bootstrap.json";

// Parses text and records a test failure with the parser's error if the parse fails, but still
// returns whatever the bootstrap holds so the caller can go on checking.
RdapBootstrap Parsed(const std::string& text) {
    RdapBootstrap bootstrap;
    std::string error;
    EXPECT_TRUE(ParseRdapBootstrap(text, bootstrap, error)) << error;
    return bootstrap;
}

// Builds a file with only "publication" and "services" and no "version", so updates are tested
// against the minimum the parser accepts; for example ("P", "[]") gives
// {"publication":"P","services":[]}.
std::string WithPublication(const std::string& publication, const std::string& services) {
    return R"({"publication":")" + publication + R"(","services":)" + services + "}";
}

} // namespace

// "example.co.uk" matches both "uk" and "co.uk", and the two-label entry wins. "a.b.org.uk."
// reaches the co base, so case and a trailing dot are ignored on both sides. "kuk" does not match
// "uk" because only whole labels count. A bare zone name matches its own entry, and an empty or
// unlisted name gives an empty base.
TEST(RdapBootstrap, TheLongestMatchingLabelWins) {
    const RdapBootstrap bootstrap = Parsed(kSmall);
    EXPECT_EQ(bootstrap.Publication, "2026-01-01T00:00:00Z");
    struct Case {
        const char* name;
        const char* base;
    } cases[] = {
        {"example.uk", "https://rdap.uk.example/uk/"},
        {"example.co.uk", "https://rdap.co.example/"}, // and its https URL before the http one
        {"a.b.org.uk.", "https://rdap.co.example/"},
        {"EXAMPLE.GURU", "https://rdap.id.example/rdap/"},
        {"mail.email", "https://rdap.id.example/rdap/"},
        {"xn--e1afmkfd.xn--p1ai", "http://rdap.rf.example/"}, // only http offered
        {"example.kuk", ""},                                   // labels match whole
        {"guru", "https://rdap.id.example/rdap/"},
        {"example.com", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(bootstrap.BaseFor(c.name), c.base) << c.name;
}

// Each rejected text must report an error and leave the earlier bootstrap as it was. The last case
// is one byte over kMaxRdapBootstrapBytes and is rejected on length alone, because it is all
// spaces.
TEST(RdapBootstrap, OnlyIanasFormatIsTaken) {
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"not JSON", "<html>moved</html>"},
        {"no services", R"({"publication":"x"})"},
        {"empty services", R"({"services":[]})"},
        {"service not a pair", R"({"services":[[["com"]]]})"},
        {"labels not strings", R"({"services":[[[1],["https://a/"]]]})"},
        {"no URL", R"({"services":[[["com"],[]]]})"},
        {"a file URL", R"({"services":[[["com"],["file:///etc/passwd"]]]})"},
        {"too long", std::string(kMaxRdapBootstrapBytes + 1, ' ')},
    };
    for (const Case& c : cases) {
        // A fresh copy of kSmall each time, so one case cannot mask another by having already
        // emptied the bootstrap.
        RdapBootstrap bootstrap = Parsed(kSmall);
        std::string error;
        EXPECT_FALSE(ParseRdapBootstrap(c.text, bootstrap, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(bootstrap.Publication, "2026-01-01T00:00:00Z") << c.what << ": left as it was";
    }
}

TEST(RdapBootstrap, TheProgramShipsACopyCoveringTheRdapOnlyZones) {
    RdapBootstrap bootstrap;
    std::string from, error;
    ASSERT_TRUE(LoadRdapBootstrap("", bootstrap, from, error, kShippedFile)) << error;
    EXPECT_EQ(from, kShippedFile);
    EXPECT_FALSE(bootstrap.Publication.empty());
    for (const char* name : {"a.info", "a.pro", "a.mobi", "a.guru", "a.email", "a.company",
                             "a.solutions", "a.com", "a.co.uk"})
        EXPECT_EQ(bootstrap.BaseFor(name).rfind("https://", 0), 0u) << name;
}

// The first update writes the copy beside the settings. Each failure afterwards must name its
// cause, name the publication that stays in use, and leave that copy loadable. "narrower.json"
// drops guru and email, and the refusal names "guru", so an update may not cover fewer zones than
// the copy in use. The final successful update shows the failures left nothing behind that blocks
// a good file.
TEST(RdapBootstrap, UpdateKeepsAGoodFileBesideTheSettingsAndTheOldOneOnAnyFailure) {
    const std::string services = R"([[["guru","email"],["https://rdap.id.example/rdap/"]],
        [["com"],["https://rdap.com.example/"]]])";
    TempDir files;
    files.write("dns.json", WithPublication("2026-12-01T00:00:00Z", services));
    files.write("newer.json", WithPublication("2026-12-02T00:00:00Z", services));
    files.write("narrower.json",
                WithPublication("2026-12-03T00:00:00Z", R"([[["com"],["https://rdap.com.example/"]]])"));
    files.write("broken.json", R"({"services":)");
    // The server answers each request from the file of that name in the replies directory; a name
    // with no file gives 404, as "absent.json" shows.
    FakeRdap server({"--replies", files.path().string(), "--behave", "busy=503"});
    TempDir settings;
    const std::string settingsPath = (settings.path() / "korv.ini").string();
    net::RdapRequestOptions options;
    // Trusting the fake server's own CA is what lets these fetches pass TLS verification.
    options.caFile = server.caFile();

    RdapBootstrapUpdate first = UpdateRdapBootstrap(server.baseUrl() + "dns.json", settingsPath, options);
    ASSERT_TRUE(first.Updated) << first.Message;
    EXPECT_EQ(first.Publication, "2026-12-01T00:00:00Z");
    // UserRdapBootstrapFile derives the copy's path from the settings file path alone.
    EXPECT_TRUE(std::filesystem::exists(UserRdapBootstrapFile(settingsPath)));

    struct Case {
        const char* what;
        std::string url;
        net::RdapRequestOptions options;
        const char* messageHas;
    } failures[] = {
        {"absent", server.baseUrl() + "absent.json", options, "404"},
        {"not a bootstrap file", server.baseUrl() + "broken.json", options, "no bootstrap file"},
        {"zones dropped", server.baseUrl() + "narrower.json", options, "guru"},
        {"untrusted", server.baseUrl() + "newer.json", net::RdapRequestOptions{}, "cannot fetch"},
        {"nobody there", "https://127.0.0.1:1/dns.json", options, "cannot fetch"},
    };
    for (const Case& c : failures) {
        const RdapBootstrapUpdate update = UpdateRdapBootstrap(c.url, settingsPath, c.options);
        EXPECT_FALSE(update.Updated) << c.what;
        EXPECT_NE(update.Message.find(c.messageHas), std::string::npos) << c.what << ": " << update.Message;
        EXPECT_NE(update.Message.find("2026-12-01T00:00:00Z stays in use"), std::string::npos) << c.what;
        RdapBootstrap inUse;
        std::string from, error;
        // Called without a fallback file, so a pass here means the copy beside the settings was
        // read.
        ASSERT_TRUE(LoadRdapBootstrap(settingsPath, inUse, from, error)) << error;
        EXPECT_EQ(inUse.Publication, "2026-12-01T00:00:00Z") << c.what;
        EXPECT_EQ(from, UserRdapBootstrapFile(settingsPath)) << c.what;
    }

    const RdapBootstrapUpdate newer = UpdateRdapBootstrap(server.baseUrl() + "newer.json", settingsPath, options);
    EXPECT_TRUE(newer.Updated) << newer.Message;
    EXPECT_EQ(newer.Publication, "2026-12-02T00:00:00Z");
}

// A copy that is not JSON, stored under kRdapBootstrapFileName in the settings folder, must not
// stop loading: the shipped file is read instead, and "from" says so.
TEST(RdapBootstrap, ABrokenCopyBesideTheSettingsFallsBackToTheProgramsOwn) {
    TempDir settings;
    const std::string settingsPath = (settings.path() / "korv.ini").string();
    settings.write(std::string(kRdapBootstrapFileName), "{ not json");
    RdapBootstrap bootstrap;
    std::string from, error;
    ASSERT_TRUE(LoadRdapBootstrap(settingsPath, bootstrap, from, error, kShippedFile)) << error;
    EXPECT_EQ(from, kShippedFile);
}

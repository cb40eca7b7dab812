// RDAP records of the server table: written in the same file as port-43 records, their
// base URLs taken from the bootstrap in use, and kept apart from port-43 hosts.

#include <gtest/gtest.h>

#include "whois/rdap_bootstrap.h"
#include "whois/whois_server_file.h"

using namespace korv;

namespace {

// Copies the built-in WhoisServers table and applies the text on top, so a section numbered past
// the built-in records appends one. Errors carry "test.conf" as their file name.
std::vector<TWhoisServer> Apply(const std::string& text, std::vector<WhoisServerFileError>& errors) {
    std::vector<TWhoisServer> records(WhoisServers.begin(), WhoisServers.end());
    ApplyWhoisServerText(text, "test.conf", records, errors);
    return records;
}

} // namespace

// Section [10] becomes an eleventh record. The zone names "info guru" are turned into zone
// constants such as dzGuru, and the "limit" line is accepted without error.
TEST(RdapRecords, AreWrittenWithTheirProtocolAndBaseUrl) {
    std::vector<WhoisServerFileError> errors;
    const auto records = Apply("[10]\nprotocol = rdap\nhost = https://rdap.example.net/rdap/\n"
                               "zones = info guru\nlimit = 10/1s\n",
                               errors);
    // The streamed message is built only when the assertion fails, that is when errors has an
    // entry, so front() is read only then.
    ASSERT_TRUE(errors.empty()) << errors.front().Text();
    ASSERT_EQ(records.size(), 11u);
    EXPECT_EQ(records[10].Protocol, WhoisProtocol::Rdap);
    EXPECT_EQ(records[10].Host, "https://rdap.example.net/rdap/");
    EXPECT_TRUE(records[10].Zones.contains(dzGuru));
}

// Each mismatch between protocol and host form, or an unknown protocol, yields exactly one error
// that carries the file name and a positive line. The bad record is left out, so the table keeps
// only its built-in records.
TEST(RdapRecords, AHostOfTheOtherProtocolIsRefusedWithItsLine) {
    struct Case {
        const char* what;
        const char* text;
    } cases[] = {
        {"URL on a port-43 record", "[10]\nhost = https://rdap.example.net/\nzones = info\n"},
        {"host on an RDAP record", "[10]\nprotocol = rdap\nhost = whois.example.net\nzones = info\n"},
        {"unknown protocol", "[10]\nprotocol = gopher\nhost = whois.example.net\nzones = info\n"},
    };
    for (const Case& c : cases) {
        std::vector<WhoisServerFileError> errors;
        const auto records = Apply(c.text, errors);
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_EQ(errors[0].File, "test.conf") << c.what;
        EXPECT_GT(errors[0].Line, 0) << c.what;
        EXPECT_EQ(records.size(), size_t(kWhoisServerCount)) << c.what << ": the record is left out";
    }
}

// TakeRdapBasesFrom looks up each RDAP record's first zone. Record [10] starts with guru and takes
// the bootstrap's base, and its second zone, info, plays no part. Record [11]'s mobi has no entry,
// so its configured host stays. The bootstrap also lists a second zone, yet record [12] keeps its
// host because it is a port-43 record.
TEST(RdapRecords, TakeTheBaseTheBootstrapGivesTheirFirstZone) {
    std::vector<WhoisServerFileError> errors;
    auto records = Apply("[10]\nprotocol = rdap\nhost = https://old.example/\nzones = guru info\n"
                         "[11]\nprotocol = rdap\nhost = https://kept.example/\nzones = mobi\n"
                         "[12]\nhost = whois.example.net\nzones = москва\n",
                         errors);
    ASSERT_TRUE(errors.empty()) << errors.front().Text();
    RdapBootstrap bootstrap;
    std::string error;
    ASSERT_TRUE(ParseRdapBootstrap(R"({"services":[[["guru"],["https://new.example/"]],
        [["xn--80adxhks"],["https://moscow.example/"]]]})",
                                   bootstrap, error))
        << error;
    TakeRdapBasesFrom(bootstrap, records);
    EXPECT_EQ(records[10].Host, "https://new.example/");
    EXPECT_EQ(records[11].Host, "https://kept.example/") << "no entry for mobi: the data file's base";
    EXPECT_EQ(records[12].Host, "whois.example.net") << "port-43 records keep their host";
}

/*
 * Checks that whois server text is parsed onto a copy of the built-in server table, and that the
 * shipped data file loads cleanly. Each test copies the built-in records, then passes text and a
 * file name to ApplyWhoisServerText. That call grows the vector to the highest section index and
 * appends a WhoisServerFileError (file, line, field) for each problem instead of stopping.
 * LoadWhoisServerTable reads the data file and then an optional user file into a table that is
 * queried by zone. MostRequestsWithin bounds what one record may send in a time window, so the
 * records that serve one registry can be checked against a limit they share.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "model/zones.h"
#include "whois/whois_server_file.h"

namespace korv {
namespace {

// Each test mutates its own copy; ApplyWhoisServerText appends records when a section index lies
// past the end of this vector.
std::vector<TWhoisServer> builtIn() {
    return {WhoisServers.begin(), WhoisServers.end()};
}

// Uses every key once, except free and registrar, which repeat to show that such keys gather into
// a list. The quotes keep the trailing space of "domain ", and the raw string holds a backslash-t
// that the parser must turn into a tab.
constexpr std::string_view kGoodRecord = R"(# a comment
[10]
host = whois.example.net
zones = net edu
query-prefix = "domain "
query-suffix = /e
query-name = utf-8
charset = iso-8859-1
limit = 5/1s, 1000/24h
free = No match for
free = "Status:\tfree"
reserved = Reserved by the registry
refused = Invalid query
over-limit = quota exceeded
blocked = IP address blocked
registered = Domain Status:
registrar = Registrar:
registrar = Registrar: | Name:
created = Creation Date:
date-format = 1 4
source = example registry, 2026-01
)";

TEST(WhoisServerFile, ReadsEveryFieldOfARecord) {
    auto records = builtIn();
    std::vector<WhoisServerFileError> errors;
    ApplyWhoisServerText(kGoodRecord, "servers.conf", records, errors);
    // The streamed message is evaluated only when the assertion fails, so front() is only reached
    // on a non-empty vector.
    ASSERT_TRUE(errors.empty()) << errors.front().Text();
    // Section 10 is the first index past the built-in records, so the table grows by exactly one.
    ASSERT_EQ(records.size(), 11u);
    const TWhoisServer& r = records[10];
    EXPECT_EQ(r.Host, "whois.example.net");
    EXPECT_TRUE(r.Zones.contains(dzNet));
    EXPECT_TRUE(r.Zones.contains(dzEdu));
    EXPECT_FALSE(r.Zones.contains(dzCom));
    EXPECT_EQ(r.QueryPrefix, "domain ");
    EXPECT_EQ(r.QuerySuffix, "/e");
    EXPECT_TRUE(r.QueryUtf8);
    EXPECT_EQ(r.Charset, ReplyCharset::Latin1);
    EXPECT_EQ(r.MaxRequests, 5);
    // "1s" becomes 1000 ms and "24h" becomes 24 * 3600 * 1000 = 86400000 ms; the first pair fills
    // the short limit and the second fills LongLimit.
    EXPECT_EQ(r.PeriodMs, 1000);
    EXPECT_EQ(r.LongLimit.MaxRequests, 1000u);
    EXPECT_EQ(r.LongLimit.PeriodMs, 86400000);
    EXPECT_EQ(r.Rules.FreeTexts, (std::vector<std::string>{"No match for", "Status:\tfree"}));
    // Both over-limit and blocked feed BanTexts, kept in file order.
    EXPECT_EQ(r.Rules.BanTexts, (std::vector<std::string>{"quota exceeded", "IP address blocked"}));
    ASSERT_EQ(r.Rules.Registrar.size(), 2u);
    // The second registrar line is split at "|" into Key and SubKey; the first line has no "|".
    EXPECT_EQ(r.Rules.Registrar[1].Key, "Registrar:");
    EXPECT_EQ(r.Rules.Registrar[1].SubKey, "Name:");
    EXPECT_EQ(r.Rules.DateFormats, (std::vector<int>{1, 4}));
    EXPECT_EQ(r.Source, "example registry, 2026-01");
}

TEST(WhoisServerFile, ABadFieldIsNamedWithItsLineAndTheOtherRecordsLoad) {
    struct Case {
        std::string_view badLine;
        std::string_view field;
    };
    // Each case breaks one field in a different way: a rate with no period, a zero count, an
    // unknown unit, a second limit with a shorter period than the first, an unknown zone, an
    // unknown charset, an out-of-range date format, an empty part after "|", a host containing a
    // space, an unknown key, and an unknown protocol.
    const Case cases[] = {
        {"limit = 30", "limit"},
        {"limit = 0/60s", "limit"},
        {"limit = 30/60 weeks", "limit"},
        {"limit = 5/1h, 10/1s", "limit"},
        {"zones = net nosuchzone", "zones"},
        {"charset = koi8-r", "charset"},
        {"date-format = 9", "date-format"},
        {"registrar = Registrar: |", "registrar"},
        {"host = who is", "host"},
        {"colour = blue", "colour"},
        {"protocol = gopher", "protocol"},
    };
    for (const Case& c : cases) {
        const std::string text = "[10]\nhost = whois.one.example\nzones = net\n" +
                                 std::string(c.badLine) +
                                 "\n\n[11]\nhost = whois.two.example\nzones = org\n";
        auto records = builtIn();
        std::vector<WhoisServerFileError> errors;
        ApplyWhoisServerText(text, "my.conf", records, errors);
        ASSERT_EQ(errors.size(), 1u) << c.badLine;
        EXPECT_EQ(errors[0].File, "my.conf");
        EXPECT_EQ(errors[0].Line, 4) << c.badLine;
        EXPECT_EQ(errors[0].Field, c.field) << c.badLine;
        EXPECT_NE(errors[0].Text().find("my.conf:4: field \"" + std::string(c.field) + "\""),
                  std::string::npos)
            << errors[0].Text();
        // The bad record is left out; its index serves nothing, the next one loads.
        ASSERT_EQ(records.size(), 12u) << c.badLine;
        // The failed record stays a default record with an empty Host, which keeps section 11 at
        // index 11.
        EXPECT_TRUE(records[10].Host.empty()) << c.badLine;
        EXPECT_EQ(records[11].Host, "whois.two.example") << c.badLine;
    }
}

TEST(WhoisServerFile, SectionsThatCannotBeRecordsAreRefused) {
    // Each text must fail at the given line and leave no trace: built-in record 7 keeps its host,
    // and any slot past the built-ins stays empty.
    const std::pair<std::string_view, int> cases[] = {
        {"[7]\nhost = whois.mine.example\n", 1},       // built in: only HostN changes it
        {"[ten]\nhost = x\n", 1},                      // no index
        {"[1000]\nhost = x\n", 1},                     // beyond the table's bound
        {"host = early\n", 1},                         // a field outside a section
        {"[12]\nhost = whois.x.example\n", 1},         // a new record without zones
        {"[12]\nzones = net\nlimit 5/1s\n", 3},        // no "="
    };
    for (const auto& [text, line] : cases) {
        auto records = builtIn();
        std::vector<WhoisServerFileError> errors;
        ApplyWhoisServerText(text, "f", records, errors);
        ASSERT_FALSE(errors.empty()) << text;
        EXPECT_EQ(errors[0].Line, line) << text;
        EXPECT_EQ(records[7].Host, WhoisServers[7].Host);
        for (size_t i = kWhoisServerCount; i < records.size(); ++i)
            EXPECT_TRUE(records[i].Host.empty()) << text;
    }
}

// Applies two files in turn, as a data file followed by a user file.
TEST(WhoisServerFile, AUserFileOverridesNamedFieldsAndAddsRecords) {
    auto records = builtIn();
    std::vector<WhoisServerFileError> errors;
    ApplyWhoisServerText(kGoodRecord, "data", records, errors);
    ApplyWhoisServerText("[10]\nhost = whois.moved.example\nfree = Not registered\n\n"
                         "[11]\nrules-of = 10\nhost = whois.added.example\nzones = org\n"
                         "registrar = Sponsor:\n",
                         "user", records, errors);
    ASSERT_TRUE(errors.empty()) << errors.front().Text();
    ASSERT_EQ(records.size(), 12u);
    EXPECT_EQ(records[10].Host, "whois.moved.example");
    // A list key named again replaces the whole list from the first file rather than appending to
    // it.
    EXPECT_EQ(records[10].Rules.FreeTexts, std::vector<std::string>{"Not registered"});
    EXPECT_EQ(records[10].MaxRequests, 5); // fields the user did not name stay
    EXPECT_EQ(records[10].Rules.RefusedTexts, std::vector<std::string>{"Invalid query"});
    // A record that reads as another replaces only the lists it names.
    EXPECT_EQ(records[11].Rules.RefusedTexts, std::vector<std::string>{"Invalid query"});
    ASSERT_EQ(records[11].Rules.Registrar.size(), 1u);
    EXPECT_EQ(records[11].Rules.Registrar[0].Key, "Sponsor:");
}

TEST(WhoisServerFile, TheShippedTableLoadsWithoutErrorsAndServesTheZonesOfPort43) {
    std::vector<WhoisServerFileError> errors;
    // KORV_WHOIS_SERVER_DATA is a path defined at build time; an empty user path means no user
    // file is read.
    const auto table = LoadWhoisServerTable(KORV_WHOIS_SERVER_DATA, "", errors);
    ASSERT_TRUE(errors.empty()) << errors.front().Text();
    // The built-in ten keep their place; com stays with 7, the Russian zones with 0.
    EXPECT_EQ(table->FirstServerForZone(dzCom), 7);
    EXPECT_EQ(table->FirstServerForZone(dzRu), 0);
    EXPECT_EQ(table->FirstServerForZone(dzMoscow), 9);
    // Zones added by the data file must be served by records after the built-in ones.
    for (TDomainZone zone : {dzNet, dzOrg, dzDe, dzCoUk, dzIo, dzJp, dzBr, dzKg, dzFi})
        EXPECT_GE(table->FirstServerForZone(zone), kWhoisServerCount) << ZoneName(zone);
    // Zones with no port-43 host are served by an RDAP record only.
    ASSERT_GE(table->FirstServerForZone(dzInfo), kWhoisServerCount);
    EXPECT_EQ(table->Record(table->FirstServerForZone(dzInfo))->Protocol, WhoisProtocol::Rdap);
    // Every added record needs a host and a source; RDAP records hold a base URL in Host, and
    // port-43 records need at least one free text.
    for (int i = kWhoisServerCount; i < table->Count(); ++i) {
        const TWhoisServer& r = *table->Record(i);
        EXPECT_FALSE(r.Host.empty()) << i;
        EXPECT_FALSE(r.Source.empty()) << r.Host;
        if (r.Protocol == WhoisProtocol::Rdap)
            EXPECT_TRUE(IsRdapBaseUrl(r.Host)) << i; // https, but for kg's http-only service
        else
            EXPECT_FALSE(r.Rules.FreeTexts.empty()) << r.Host;
    }
}

// The most requests a record may send within `periodMs`, by the tightest of its limits.
int64_t MostRequestsWithin(const TWhoisServer& r, int64_t periodMs) {
    // If a limit's period is at least the window, the window holds at most max requests; otherwise
    // it spans ceil(window / period) periods. For example, 5 per 1000 ms over 900000 ms gives 5 *
    // 900 = 4500.
    auto within = [periodMs](int64_t max, int64_t period) {
        return period >= periodMs ? max : max * ((periodMs + period - 1) / period);
    };
    int64_t most = within(r.MaxRequests, r.PeriodMs);
    // A zero LongLimit count means the record has no second limit, so only the short one bounds
    // it.
    if (r.LongLimit.MaxRequests > 0)
        most = std::min(most, within(r.LongLimit.MaxRequests, r.LongLimit.PeriodMs));
    return most;
}

// Example: a record limited to 5 per second and 1000 per day can send min(5 * 86400, 1000) = 1000
// in a day, and the two records for one zone must together stay within the zone's figure.
TEST(WhoisServerFile, RecordsThatShareARegistrysLimitStayUnderItTogether) {
    std::vector<WhoisServerFileError> errors;
    const auto table = LoadWhoisServerTable(KORV_WHOIS_SERVER_DATA, "", errors);
    ASSERT_TRUE(errors.empty()) << errors.front().Text();
    // Registries that count port 43 and RDAP against one published limit.
    struct Shared {
        TDomainZone zone;
        int64_t periodMs;
        int64_t most;
    };
    constexpr int64_t kDay = 86400000;
    // Each entry gives a zone, a window in ms, and the most requests that all records for that
    // zone together may send in that window.
    for (const Shared& s : {Shared{dzCoUk, 1000, 5}, Shared{dzCoUk, kDay, 1000}, Shared{dzFr, kDay, 7200},
                            Shared{dzFi, 1000, 5}, Shared{dzFi, kDay, 10000},
                            Shared{dzXyz, 900000, 1800}, Shared{dzLondon, 900000, 1800},
                            Shared{dzFm, 900000, 1800}}) {
        int64_t total = 0;
        int records = 0;
        for (int i = 0; i < table->Count(); ++i) {
            const TWhoisServer& r = *table->Record(i);
            if (!r.Zones.contains(s.zone))
                continue;
            total += MostRequestsWithin(r, s.periodMs);
            ++records;
        }
        // Exactly two records per zone, one for port 43 and one for RDAP, share each limit.
        EXPECT_EQ(records, 2) << ZoneName(s.zone);
        EXPECT_LE(total, s.most) << ZoneName(s.zone) << " within " << s.periodMs << " ms";
    }
}

TEST(WhoisServerFile, AMissingUserFileIsNoErrorAndAMissingDataFileIsOne) {
    std::vector<WhoisServerFileError> errors;
    // A user file that does not exist is skipped silently.
    auto table = LoadWhoisServerTable(KORV_WHOIS_SERVER_DATA, "/nonexistent/korv/user.conf", errors);
    EXPECT_TRUE(errors.empty());
    table = LoadWhoisServerTable("/nonexistent/korv/whois-servers.conf", "", errors);
    // The errors vector is reused here, which works because the first call left it empty.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].File, "/nonexistent/korv/whois-servers.conf");
    // A missing data file still yields a table, holding just the built-in records.
    EXPECT_EQ(table->Count(), kWhoisServerCount);
}

} // namespace
} // namespace korv

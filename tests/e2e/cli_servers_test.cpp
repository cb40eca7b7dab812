// Names of many zones checked end to end against loopback servers, each zone answered in
// the layout its registry uses, through the records of the shipped server table.

#include <map>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "model/zones.h"
#include "support/cli_runner.h"
#include "support/fake_whois.h"
#include "support/temp_dir.h"
#include "whois/whois_server_file.h"

namespace korv::test {
namespace {

// Each zone's pair is written below as taken.<zone> and default.<zone> files for the fake server.
struct ZoneReplies {
    std::string zone;
    std::string taken; // reply for taken.<zone>
    std::string free;  // reply for every other name of the zone
};

// A registered record in one common layout for TAKEN.<zone>, with registrar, creation and expiry
// lines; six zones below share it.
std::string gtld(const std::string& zone) {
    return "Domain Name: TAKEN." + zone + "\r\nRegistrar: Example Registrar, Inc.\r\n"
           "Creation Date: 2001-02-03T04:05:06Z\r\nRegistry Expiry Date: 2099-02-03T04:05:06Z\r\n";
}

// Replies written for this test in the layouts of the registries' servers.
std::vector<ZoneReplies> zoneReplies() {
    std::vector<ZoneReplies> replies;
    // These six zones share both the taken layout and the same not-found text.
    for (const char* zone : {"net", "org", "biz", "io", "xyz", "club"})
        replies.push_back({zone, gtld(zone), "No match for \"FREE\".\r\n"});
    replies.push_back({"name", "Domain Name ID: 123\r\nRegistrar: Example\r\n",
                       "No match for domain \"FREE.NAME\".\r\n"});
    replies.push_back({"de", "Domain: taken.de\r\nStatus: connect\r\nChanged: 2015-03-17T10:00:00+01:00\r\n",
                       "Domain: free.de\r\nStatus: free\r\n"});
    // co.uk puts each value on an indented line under its heading. The row's Registrar is checked
    // below to be that one value.
    replies.push_back({"co.uk",
                       "    Registrar:\r\n        Example Ltd [Tag = EXAMPLE]\r\n\r\n"
                       "    Relevant dates:\r\n        Registered on: 17-Mar-2001\r\n",
                       "    No match for \"free.co.uk\".\r\n"});
    // it must stay the tenth entry (index 9), because the test takes replies[9] for the
    // rate-limited it server.
    replies.push_back({"it", "Domain: taken.it\r\nStatus: ok\r\nCreated: 2001-03-17 00:00:00\r\n"
                             "Registrar\r\n  Organization:     Example S.r.l.\r\n",
                       "Domain: free.it\r\nStatus: AVAILABLE\r\n"});
    // be separates keys from values with tabs.
    replies.push_back({"be", "Domain:\ttaken.be\r\nStatus:\tNOT AVAILABLE\r\nRegistered:\tTue Mar 17 2001\r\n"
                             "Registrar:\r\n\tName:\t Example BV\r\n",
                       "Domain:\tfree.be\r\nStatus:\tAVAILABLE\r\n"});
    replies.push_back({"eu", "Domain: taken.eu\r\nRegistrar:\r\n        Name: Example SA\r\n",
                       "Domain: free.eu\r\nStatus: AVAILABLE\r\n"});
    replies.push_back({"pl", "DOMAIN NAME: taken.pl\r\ncreated: 2001.03.17 13:00:00\r\n"
                             "REGISTRAR:\r\nExample Sp. z o.o.\r\n",
                       "No information available about domain name free.pl in the Registry\r\n"});
    replies.push_back({"nl", "Domain name: taken.nl\r\nStatus:      active\r\nRegistrar:\r\n   Example B.V.\r\n",
                       "free.nl is free\r\n"});
    replies.push_back({"se", "state:            active\r\nregistrar:        Example AB\r\ncreated:          2001-03-17\r\n",
                       "domain \"free.se\" not found.\r\n"});
    // jp uses bracketed keys padded with spaces.
    replies.push_back({"jp", "Domain Information:\r\n[Domain Name]                   TAKEN.JP\r\n"
                             "[Registrant]                    Example K.K.\r\n[Created on]                    2001/03/17\r\n",
                       "No match!!\r\n"});
    replies.push_back({"kz", "Domain Name............: taken.kz\r\nCurrent Registar: KAZNIC\r\n",
                       "*** Nothing found for this query.\r\n"});
    replies.push_back({"ee", "Domain:\r\nname:       taken.ee\r\nregistered: 2001-03-17 07:52:56 +03:00\r\n\r\n"
                             "Registrar:\r\nname:       Example OU\r\n",
                       "Domain not found\r\n"});
    replies.push_back({"ca", "Domain name:           taken.ca\r\nDomain status:         registered\r\n"
                             "Registrar:\r\n    Name:              Example Inc.\r\n",
                       "Not found: free.ca\r\n"});
    replies.push_back({"com.ua", "domain:           taken.com.ua\r\nregistrar:        ua.example\r\n"
                                 "created:          2001-03-17 00:00:00+02\r\n",
                       "% No entries found for free.com.ua\r\n"});
    // Registries that answer in an 8-bit character set: the person reads right in UTF-8.
    replies.push_back({"br", "domain:      taken.br\r\nowner:       Jo\xe3o Ningu\xe9m\r\ncreated:     20010317 #1\r\n",
                       "% No match for free.br\r\n"});
    // The Person field of these two replies is in a single-byte character set. The rows are
    // checked in UTF-8 near the end of the test.
    replies.push_back({"kg", "Domain TAKEN.KG\r\nRegistrant Name: \xcf\xf0\xe8\xec\xe5\xf0\r\n"
                             "Name servers in the listed order:\r\n",
                       "Data not found. This domain is available for registration.\r\n"});
    return replies;
}

// Index of the first server-table record serving the zone, found through the zone's index.
int recordOf(const TWhoisServerTable& table, const std::string& zone) {
    return table.FirstServerForZone(ZoneIndex(zone));
}

TEST(CliServers, TwentyZonesOfTheRecordsFromDataAreCheckedAndOneRecordIsBannedAlone) {
    std::vector<WhoisServerFileError> errors;
    // Loads the shipped server table; any error in the data file stops the test here.
    const auto table = LoadWhoisServerTable(KORV_WHOIS_SERVER_DATA, "", errors);
    ASSERT_TRUE(errors.empty());

    TempDir dir;
    std::string names;
    const auto replies = zoneReplies();
    for (const ZoneReplies& r : replies) {
        // Each zone's first record must have an index at or beyond kWhoisServerCount, so the
        // checks below run through records loaded from the data file.
        ASSERT_GE(recordOf(*table, r.zone), kWhoisServerCount) << r.zone;
        // The fake server uses taken.<zone> for that exact name and default.<zone> for any other
        // name in the zone.
        dir.write("replies/taken." + r.zone, r.taken);
        dir.write("replies/default." + r.zone, r.free);
        names += "taken." + r.zone + "\nfree." + r.zone + "\n";
    }
    names += "example.info\n"; // no port-43 record serves info
    FakeWhois server({"--replies", (dir.path() / "replies").string()});
    // The .it registry's own server answers one query a minute, then says so.
    dir.write("it-replies/taken.it", replies[9].taken);
    dir.write("it-replies/default.it", replies[9].free);
    // This server answers one query per 60000 ms window and sends the given text to the next one.
    // With two it names in the list, exactly one of them should be limited.
    FakeWhois itServer({"--replies", (dir.path() / "it-replies").string(), "--limit", "1",
                        "--period", "60000", "--limit-text", "request limit exceeded"});
    ASSERT_EQ(replies[9].zone, "it");
    const int itRecord = recordOf(*table, "it");

    // Port 43 only: the RDAP records of zones that have both are left out.
    std::string ini = "[Whois]\nRdap=1\n[WhoisServers]\n";
    // Every record's host is replaced: the it record goes to the limited server and all others to
    // the shared one.
    for (int i = 0; i < table->Count(); ++i)
        ini += "Host" + std::to_string(i) + "=" +
               (i == itRecord ? itServer.hostPort() : server.hostPort()) + "\n";
    const auto settings = dir.write("korv.ini", ini);
    const auto list = dir.write("names.txt", names);

    // The list is given as a file argument rather than on stdin.
    const CliRun run = RunKorvCliShell("check " + list.string() + " --settings " + settings.string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Rows are keyed by domain, so the assertions do not depend on output order.
    std::map<std::string, nlohmann::json> rows;
    for (const nlohmann::json& row : JsonLines(run.out))
        rows[row["domain"].get<std::string>()] = row;

    int banned = 0;
    for (const ZoneReplies& r : replies) {
        SCOPED_TRACE(r.zone);
        const nlohmann::json& taken = rows.at("taken." + r.zone);
        const nlohmann::json& free = rows.at("free." + r.zone);
        // Server in a row is the index of the record that answered, which must match the table
        // lookup.
        EXPECT_EQ(taken["Server"], recordOf(*table, r.zone));
        if (r.zone == "it") {
            // One of the two got the limit text: a ban of the it record only.
            banned = (taken["state"] == -6) + (free["state"] == -6);
            continue;
        }
        EXPECT_EQ(taken["stateText"], "Registered");
        EXPECT_EQ(free["stateText"], "Free");
    }
    EXPECT_EQ(banned, 1);
    // The 8-bit replies come out in UTF-8 in the Person column.
    EXPECT_EQ(rows.at("taken.br")["Person"], "João Ninguém");
    EXPECT_EQ(rows.at("taken.kg")["Person"], "Пример");
    EXPECT_EQ(rows.at("taken.co.uk")["Registrar"], "Example Ltd [Tag = EXAMPLE]");
    // With RDAP left out and no port-43 record for info, the name gets No server instead of a
    // query.
    EXPECT_EQ(rows.at("example.info")["stateText"], "No server");

    // Each record's query form reached the server.
    bool sawDe = false, sawJp = false, sawNet = false;
    // Each record sends its own query form: de with charset and type options, jp with a /e suffix,
    // net with the domain keyword. Finding all three shows the table's forms were used.
    for (const FakeWhoisQuery& q : server.queries()) {
        sawDe |= q.line == "-C UTF-8 -T dn,ace taken.de";
        sawJp |= q.line == "taken.jp/e";
        sawNet |= q.line == "domain taken.net";
    }
    EXPECT_TRUE(sawDe && sawJp && sawNet);
}

} // namespace
} // namespace korv::test

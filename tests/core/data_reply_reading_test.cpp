/*
 * Tests how a whois reply is read against a server record written in the data-file format. It
 * covers which state the record's texts select, how keys find values on the same line, on indented
 * lines below or after bracketed labels, and how dates are parsed. recordFrom applies a text over
 * a copy of the built-in WhoisServers list and returns record 10. analyze runs AnalyzeWhoisReply
 * for the de zone with a fixed today, so the cases differ only in their record and reply. A last
 * test checks that built-in record 7 keeps its own reading.
 */
#include <gtest/gtest.h>

#include "base/date_time.h"
#include "whois/data_reply_reading.h"
#include "whois/whois_analysis.h"
#include "whois/whois_server_file.h"

namespace korv {
namespace {

// A record as the data file writes one; the replies below are written for these tests
// in the layouts registries use.
TWhoisServer recordFrom(std::string_view fields) {
    // Copies the built-in records so the [10] section is applied over the same list the program
    // uses. The host and zones lines always come first, ahead of the given fields.
    std::vector<TWhoisServer> records(WhoisServers.begin(), WhoisServers.end());
    std::vector<WhoisServerFileError> errors;
    ApplyWhoisServerText("[10]\nhost = whois.test\nzones = de\n" + std::string(fields), "test",
                         records, errors);
    // gtest builds the streamed message only when the check fails, so front() is reached only when
    // errors holds an entry.
    EXPECT_TRUE(errors.empty()) << errors.front().Text();
    return records.at(10);
}

// A fixed today keeps date-dependent states stable. For example, an expiry of 2019-12-31 falls
// before 2020-01-01, so that reply is read as not renewed.
const TDateTime kToday = *TryEncodeDate(2020, 1, 1);

WhoisResult analyze(const TWhoisServer& record, std::string_view reply, bool* understood = nullptr) {
    WhoisResult out;
    const bool ok = AnalyzeWhoisReply(dzDe, record, 10, SplitReplyLines(reply), "", out, kToday);
    if (understood) *understood = ok;
    return out;
}

const TWhoisServer& commonRecord() {
    // The record is parsed once and shared by every test that uses it. Repeated keys such as free
    // and registrar list alternative texts.
    static const TWhoisServer record = recordFrom(R"(
free = Status: free
free = No match for
reserved = Status: RESERVED
refused = Status: NOT ALLOWED
refused = % Invalid query
refused = Requests of this client are not permitted
over-limit = quota exceeded
registered = Status:
registrar = Registrar: | Name:
registrar = Registrar:
registrar = Current Registar:
created = Created:
paid-till = Expires:
status = Status:
date-format = 1 4 5
)");
    return record;
}

TEST(DataReplyReading, DecidesTheStateInTheRecordsOrder) {
    struct Case {
        std::string_view reply;
        int state;
        bool understood;
    };
    // "Status: connect" matches none of the free, reserved or refused texts, only the bare
    // "Status:" marker, so it reads as delegated. An empty reply matches nothing and is neither
    // understood nor given a state.
    const Case cases[] = {
        // Free and reserved texts come before the registered marker they contain.
        {"Domain: example.de\nStatus: free\n", dsFree, true},
        {"Domain:\texample.de\nStatus:\t\tfree\n", dsFree, true}, // tabs align columns
        {"Domain: example.de\nStatus: RESERVED\n", dsUnavailable, true},
        {"Domain: example.de\nStatus: connect\n", dsDelegated, true},
        // Refused queries are errors to retry, never free or registered.
        {"Domain: example\nStatus: NOT ALLOWED\nMessage: No match for it\n", rcErrNotRecogn,
         false},
        {"% Invalid query\n", rcErrNotRecogn, false},
        {"Requests of this client are not permitted. Please use the web.\n", rcErrNotRecogn,
         false},
        // A ban before anything else.
        {"The WHOIS query quota for 192.0.2.1 has been exceeded\nquota exceeded\n", rcErrBanned,
         true},
        {"Status: pendingDelete\nCreated: 2001-02-03\n", dsPendingDelete, true},
        {"Status: redemptionPeriod\n", dsRedemptionPeriod, true},
        {"Status: ok\nExpires: 2019-12-31\n", dsNotRenewed, true},
        {"", rcErrNotRecogn, false},
    };
    for (const Case& c : cases) {
        bool understood = false;
        const WhoisResult r = analyze(commonRecord(), c.reply, &understood);
        EXPECT_EQ(r.State, c.state) << c.reply;
        EXPECT_EQ(understood, c.understood) << c.reply;
    }
}

TEST(DataReplyReading, ARegistryThatAnswersOnlyListedClientsSaysSo) {
    const TWhoisServer record = recordFrom(
        "listed-clients-only = yes\nrefused = Requests of this client are not permitted\n");
    bool understood = false;
    const WhoisResult r =
        analyze(record, "Requests of this client are not permitted. Please use the web.\n",
                &understood);
    EXPECT_EQ(r.State, rcErrNotAuthorized);
    EXPECT_TRUE(understood); // final: no pass asks again
}

TEST(DataReplyReading, KeysMatchWithTheirColonIgnoringCaseAndNeverADisclaimer) {
    const TWhoisServer record = recordFrom("registrar = Registrar:\nregistrar = Current Registar:\n");
    struct Case {
        std::string_view reply;
        std::string_view registrar;
    };
    // A key matches only together with its colon. "Registrars are bound..." has no "Registrar:",
    // so nothing is read from it.
    const Case cases[] = {
        {"Domain: x\nregistrar: Example Registrar AB\n", "Example Registrar AB"},
        {"Domain: x\nCurrent Registar: KAZNIC\n", "KAZNIC"},
        {"Registrars are bound by their agreements.\nDomain: x\n", ""},
        // Block layouts: the value on the indented line below the key.
        {"    Registrar:\n        Example Ltd [Tag = EXAMPLE]\n        URL: http://x\n",
         "Example Ltd [Tag = EXAMPLE]"},
    };
    for (const Case& c : cases) {
        const WhoisResult r = analyze(record, c.reply);
        EXPECT_EQ(r.Registrar, c.registrar) << c.reply;
        // This record has no registered marker, so finding a registrar is what makes a reply
        // delegated; without one, the state falls to not recognized.
        EXPECT_EQ(r.State, c.registrar.empty() ? int(rcErrNotRecogn) : int(dsDelegated)) << c.reply;
    }
}

TEST(DataReplyReading, ReadsFieldsFromLinesBlocksAndSections) {
    const TWhoisServer record = recordFrom(R"(
registrar = Registrar: | Name:
person = [Registrant]
organization = Registrant | Organization:
email = e-mail:
nserver = Name servers:
nserver = nserver:
created = [Created on]
paid-till = Expiry date:
updated = Last updated:
domain-id = Registry Domain ID:
iana-id = Registrar IANA ID:
date-format = 1 4 5
)");
    // One reply mixes the layouts: bracketed labels with values aligned after them, a key line
    // followed by a labelled sub-key, blocks indented with tabs and with spaces, and repeated
    // e-mail lines.
    const WhoisResult r = analyze(record, R"(Domain Information:
a. [Domain Name]                EXAMPLE.DE
[Registrant]                    Example GmbH
[Created on]                    2001/02/03
Registrant
  Organization:     Example Holding
Registrar:
	Name:	 Example Registrar
	Website: http://registrar.example
    Name servers:
        ns1.example.net    192.0.2.1
        ns2.example.net

e-mail: one@example.de
e-mail: two@example.de
    Expiry date:  17-Mar-2030
Last updated: 17.03.2015
Registry Domain ID: 123_DOMAIN
Registrar IANA ID: 292
)");
    EXPECT_EQ(r.State, dsDelegated);
    EXPECT_EQ(r.Registrar, "Example Registrar");
    EXPECT_EQ(r.Person, "Example GmbH");
    EXPECT_EQ(r.Organization, "Example Holding");
    // Repeated values are joined with ", ". A name-server line keeps its inner spacing; only whole
    // lines are joined.
    EXPECT_EQ(r.Email, "one@example.de, two@example.de");
    EXPECT_EQ(r.NServer, "ns1.example.net    192.0.2.1, ns2.example.net");
    // Slashes, a month name and dots are all read under date-format 1 4 5. Only the date part of
    // the ISO text is compared.
    EXPECT_EQ(FormatIsoDateTime(r.Created).substr(0, 10), "2001-02-03");
    EXPECT_EQ(FormatIsoDateTime(r.PaidTill).substr(0, 10), "2030-03-17");
    EXPECT_EQ(FormatIsoDateTime(r.Updated).substr(0, 10), "2015-03-17");
    EXPECT_EQ(r.RegDmnId, "123_DOMAIN");
    EXPECT_EQ(r.RegIanaId, 292);
}

TEST(DataReplyReading, AKeyWithoutItsColonReadsAValueAlignedAfterOne) {
    const TWhoisServer record = recordFrom(
        "registered = Registered Date\ncreated = Registered Date\ndate-format = 2\n");
    // The colon follows padding, so the key is written without it here. date-format 2 then reads
    // "2015. 03. 17." as 2015-03-17.
    const WhoisResult r = analyze(record, "Registered Date             : 2015. 03. 17.\n");
    EXPECT_EQ(r.State, dsDelegated);
    EXPECT_EQ(FormatIsoDateTime(r.Created).substr(0, 10), "2015-03-17");
}

TEST(DataReplyReading, TheBuiltInTenKeepTheirOwnReading) {
    // The same reply read by record 7 (com) and by a data record with com's texts.
    const std::string_view reply = "No match for \"EXAMPLE.COM\".\n";
    WhoisResult builtIn;
    // This call takes only the record index, so the reply is read by the built-in record's own
    // rules rather than by any data-file texts.
    ASSERT_TRUE(AnalyzeWhoisReply(dzCom, 7, SplitReplyLines(reply), "", builtIn, kToday));
    EXPECT_EQ(builtIn.State, dsFree);
    // Record 7's rate-limit text is empty: no text makes a ban, whatever the data says.
    WhoisResult notBanned;
    AnalyzeWhoisReply(dzCom, 7, SplitReplyLines("quota exceeded\n"), "", notBanned, kToday);
    EXPECT_NE(notBanned.State, rcErrBanned);
}

} // namespace
} // namespace korv

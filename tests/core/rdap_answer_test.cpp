// Reading RDAP answers: real answers of several registries (tests/data/rdap, sources in
// SOURCES.md there), the status mapping, and answers that must never give a verdict.

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "base/date_time.h"
#include "whois/rdap_answer.h"

using namespace korv;

namespace {

// Reads a stored answer as raw bytes from the directory named by the KORV_TEST_DATA_DIR macro. A
// missing file fails the test and yields an empty body.
std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(KORV_TEST_DATA_DIR) + "/rdap/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Seconds and milliseconds default to zero, so the cases can give bare dates.
TDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return EncodeDateTime({year, month, day, hour, minute, second, 0});
}

// ReadRdapAnswer fills result in place. When problem is given, it receives the reason an answer
// yields no verdict.
WhoisResult Read(long status, const std::string& body, const std::string& name, TDateTime today,
                 std::string* problem = nullptr) {
    WhoisResult result;
    ReadRdapAnswer(status, body, name, today, result, problem);
    return result;
}

} // namespace

// Each answer is read as of the day it was taken, because the state depends on that date: the same
// answer read after its expiry turns from delegated to not renewed. The asked name matches
// regardless of case. Absent fields read as rcNotRequested for the IANA id and as empty strings
// for dates and the domain id.
TEST(RdapAnswer, RealAnswersOfSeveralRegistriesReadRight) {
    struct Case {
        const char* file;
        const char* asked;
        TDateTime today; // the day the answer was taken
        int8_t state;
        const char* registrar;
        int32_t ianaId;
        const char *created, *paidTill, *updated; // to the second, "" for none
        const char* nameServers;
        const char* domainId;
    } cases[] = {
        {"verisign_google.com.json", "google.com", At(2021, 6, 9), dsDelegated, "MarkMonitor Inc.", 292,
         "1997-09-15T04:00:00", "2028-09-14T04:00:00", "",
         "ns1.google.com, ns2.google.com, ns3.google.com, ns4.google.com", "2138514_DOMAIN_COM-VRSN"},
        {"verisign_themarquetry.com.json", "themarquetry.com", At(2022, 1, 20), dsDelegated,
         "Hosting Concepts B.V. d/b/a Registrar.eu", 1647, "2021-03-16T17:07:37",
         "2022-03-16T17:07:37", "", nullptr, "2598322308_DOMAIN_COM-VRSN"},
        // The same answer read after its expiration: not renewed.
        {"verisign_themarquetry.com.json", "THEMARQUETRY.COM", At(2022, 4, 1), dsNotRenewed,
         "Hosting Concepts B.V. d/b/a Registrar.eu", 1647, "2021-03-16T17:07:37",
         "2022-03-16T17:07:37", "", nullptr, "2598322308_DOMAIN_COM-VRSN"},
        {"norid_norway.no.json", "norway.no", At(2021, 6, 1), dsDelegated, "Domeneshop AS",
         rcNotRequested, "2017-01-24T12:09:23", "", "2021-01-14T05:16:59",
         "ns1-09.azure-dns.com, ns2-09.azure-dns.net, ns3-09.azure-dns.org, ns4-09.azure-dns.info",
         "NOR34044D-NORID"},
        {"cznic_example.cz.json", "example.cz", At(2018, 1, 1), dsDelegated, "", rcNotRequested,
         "2004-08-30T22:55:00", "2019-08-30T12:00:00", "", "ns2.pipni.cz, ns3.pipni.cz, ns.pipni.cz",
         "example.cz"},
        {"pir_wicar.org.json", "wicar.org", At(2026, 10, 7), dsDelegated,
         "PDR Ltd. d/b/a PublicDomainRegistry.com", 303, "2012-11-07T04:14:52",
         "2027-11-07T04:14:52", "2026-09-18T03:40:49",
         "ns.phx4.nearlyfreespeech.net, ns.phx5.nearlyfreespeech.net", ""},
        {"nominet_bbc.co.uk.json", "bbc.co.uk", At(2026, 10, 7), dsDelegated,
         "British Broadcasting Corporation", rcNotRequested, "1994-12-13T03:49:48",
         "2034-12-13T03:49:48", "2025-10-29T03:51:11",
         "ddns0.bbc.co.uk, ddns0.bbc.com, ddns1.bbc.co.uk, ddns1.bbc.com, dns0.bbc.co.uk, dns0.bbc.com, "
         "dns1.bbc.co.uk, dns1.bbc.com",
         "D_7090031-UK"},
        // pending delete with redemption period (and both holds): redemption.
        {"nominet_penruddockearms.co.uk.json", "penruddockearms.co.uk", At(2026, 6, 13),
         dsRedemptionPeriod, "Fasthosts Internet Ltd", rcNotRequested, "2023-03-25T12:10:54",
         "2026-03-25T12:10:54", "2026-03-25T05:21:14",
         "ns0.thundercloud.uk, ns1.thundercloud.uk", "D_79496860-UK"},
        // A registry's vCards as objects rather than jCard arrays: no registrar, still a verdict.
        {"dkhostmaster_eksempel.dk.json", "eksempel.dk", At(2017, 3, 14), dsDelegated, "",
         rcNotRequested, "2016-09-14T00:00:00", "", "2017-03-10T20:06:43",
         "auth01.ns.dk-hostmaster.dk, auth02.ns.dk-hostmaster.dk", "eksempel.dk"},
    };
    // Name servers are joined with ", ", and a null nameServers entry skips that check. Verified
    // and Freedate stay at rcNotRequested and 0 for every answer here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string problem;
        const WhoisResult r = Read(200, Fixture(c.file), c.asked, c.today, &problem);
        EXPECT_EQ(r.State, c.state) << problem;
        EXPECT_EQ(r.Registrar, c.registrar);
        EXPECT_EQ(r.RegIanaId, c.ianaId);
        EXPECT_EQ(FormatIsoDateTime(r.Created), c.created);
        EXPECT_EQ(FormatIsoDateTime(r.PaidTill), c.paidTill);
        EXPECT_EQ(FormatIsoDateTime(r.Updated), c.updated);
        if (c.nameServers) {
            EXPECT_EQ(r.NServer, c.nameServers);
        }
        EXPECT_EQ(r.RegDmnId, c.domainId);
        EXPECT_EQ(r.Verified, rcNotRequested);
        EXPECT_DOUBLE_EQ(r.Freedate, 0);
    }
}

// An expiration of 0 means none is known. Pending delete alone gives pending delete, while
// redemption period or pending restore gives redemption. Client hold alone reads as redemption,
// but with another client status as registered, even past expiry. Server hold and inactive give
// registered before expiry. Past expiry, active and inactive become not renewed. The comparison is
// to the moment, so expiring at 23:00 when it is 15:00 is still delegated.
TEST(RdapAnswer, StatusValuesMapToTheProgramsStates) {
    const TDateTime today = At(2026, 12, 13, 15);
    const TDateTime future = At(2027, 1, 1), past = At(2026, 12, 12);
    struct Case {
        std::vector<std::string> statuses;
        TDateTime expiration;
        int8_t state;
    } cases[] = {
        {{"active"}, future, dsDelegated},
        {{}, 0, dsDelegated},
        {{"client transfer prohibited"}, future, dsDelegated},
        {{"pending delete"}, future, dsPendingDelete},
        {{"pending delete", "redemption period"}, future, dsRedemptionPeriod},
        {{"redemption period"}, past, dsRedemptionPeriod},
        {{"pending restore"}, future, dsRedemptionPeriod},
        {{"client hold"}, future, dsRedemptionPeriod},
        {{"client hold", "client transfer prohibited"}, future, dsRegistered},
        {{"client hold", "client delete prohibited"}, past, dsRegistered},
        {{"server hold"}, future, dsRegistered},
        {{"inactive"}, future, dsRegistered},
        {{"inactive"}, past, dsNotRenewed},
        {{"active"}, past, dsNotRenewed},
        // Expiring later today is not yet expired.
        {{"active"}, At(2026, 12, 13, 23), dsDelegated},
    };
    // The statuses joined with ";" serve only to label a failing case.
    for (const Case& c : cases) {
        std::string text;
        for (const std::string& s : c.statuses) text += s + ";";
        EXPECT_EQ(RdapDomainState(c.statuses, c.expiration, today), c.state) << text;
    }
}

// Only three answers give a verdict: 404 means free whatever the body, 429 means banned, and 200
// counts only with well-formed JSON holding a domain object whose ldhName equals the asked name,
// ignoring case and a final dot. Everything else gives rcErrNotRecogn, sets problem and fills no
// fields: other statuses, non-JSON, truncated or array bodies, other object classes, a missing or
// non-string ldhName, and invalid UTF-8.
TEST(RdapAnswer, OnlyFreeBannedAndDomainAnswersAreVerdicts) {
    const TDateTime today = At(2026, 12, 13);
    const std::string good = R"({"objectClassName":"domain","ldhName":"Example.COM.","status":["active"]})";
    struct Case {
        const char* what;
        long status;
        std::string body;
        int8_t state;
    } cases[] = {
        {"404", 404, R"({"errorCode":404,"title":"Not Found"})", dsFree},
        {"404 without body", 404, "", dsFree},
        {"429", 429, "", rcErrBanned},
        {"200, case and final dot aside", 200, good, dsDelegated},
        {"500", 500, good, rcErrNotRecogn},
        {"503", 503, "<html>busy</html>", rcErrNotRecogn},
        {"403", 403, good, rcErrNotRecogn},
        {"302 left over", 302, "", rcErrNotRecogn},
        {"200 HTML", 200, "<html><body>Welcome</body></html>", rcErrNotRecogn},
        {"200 empty", 200, "", rcErrNotRecogn},
        {"200 truncated", 200, good.substr(0, good.size() - 3), rcErrNotRecogn},
        {"200 array", 200, "[1,2,3]", rcErrNotRecogn},
        {"200 another name", 200, R"({"objectClassName":"domain","ldhName":"other.com"})", rcErrNotRecogn},
        {"200 no name", 200, R"({"objectClassName":"domain","unicodeName":"example.com"})", rcErrNotRecogn},
        {"200 an entity", 200, R"({"objectClassName":"entity","ldhName":"example.com"})", rcErrNotRecogn},
        {"200 an error object", 200, R"({"errorCode":404,"title":"Not Found"})", rcErrNotRecogn},
        {"200 invalid UTF-8", 200,
         "{\"objectClassName\":\"domain\",\"ldhName\":\"example.com\",\"x\":\"\xC3\x28\"}", rcErrNotRecogn},
        {"200 name of wrong type", 200, R"({"objectClassName":"domain","ldhName":["example.com"]})",
         rcErrNotRecogn},
    };
    for (const Case& c : cases) {
        std::string problem;
        const WhoisResult r = Read(c.status, c.body, "example.com", today, &problem);
        EXPECT_EQ(r.State, c.state) << c.what;
        if (c.state == rcErrNotRecogn) {
            EXPECT_FALSE(problem.empty()) << c.what;
            EXPECT_TRUE(r.Registrar.empty() && r.NServer.empty() && r.Created == 0) << c.what;
        }
    }
}

// Oversized or deeply nested bodies must fail within bounds. 200,000 nested arrays are refused, as
// are 100 levels inside a domain and over 100 MiB of text (100u << 20 = 104,857,600 spaces).
// 100,000 name servers still give a verdict, but NServer is capped.
TEST(RdapAnswer, HostileBodiesAreBoundedFailures) {
    const TDateTime today = At(2026, 12, 13);
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    const std::string deepObject = R"({"objectClassName":"domain","ldhName":"example.com","x":)" +
                                   std::string(100, '[') + std::string(100, ']') + "}";
    std::string wideArray = R"({"objectClassName":"domain","ldhName":"example.com","nameservers":[)";
    for (int i = 0; i < 100000; ++i) wideArray += R"({"ldhName":"ns.example.net"},)";
    // The loop leaves a trailing comma, and replacing it with "]" closes the array.
    wideArray.back() = ']';
    wideArray += "}";
    const std::string huge = "[" + std::string(100u << 20, ' ') + "]";
    struct Case {
        const char* what;
        // body is a reference bound to the strings above, so the 100 MiB text is not copied into
        // each case.
        const std::string& body;
        int8_t state;
    } cases[] = {
        {"200,000 levels", deep, rcErrNotRecogn},
        {"100 levels inside a domain", deepObject, rcErrNotRecogn},
        {"100 MB", huge, rcErrNotRecogn},
        {"100,000 name servers", wideArray, dsDelegated},
    };
    for (const Case& c : cases) {
        const WhoisResult r = Read(200, c.body, "example.com", today);
        EXPECT_EQ(r.State, c.state) << c.what;
        // The cap is checked on every case, refused ones included: NServer may be no longer than
        // kMaxRdapNameServers entries of "ns.example.net, ".
        EXPECT_LE(r.NServer.size(), kMaxRdapNameServers * std::string("ns.example.net, ").size()) << c.what;
    }
}

// Registrant fields come from the entity carrying the registrant role, even alongside other roles,
// and the registrar from the "REGISTRAR" role matched without regard to case. The technical
// entity's name is not taken. An org value given as an array is joined with ", ", and the asked
// name matches the punycode ldhName ignoring case.
TEST(RdapAnswer, RegistrantAndRegistrarComeFromTheirEntities) {
    const std::string body = R"({"objectClassName":"domain","ldhName":"xn--e1afmkfd.xn--p1ai",
      "entities":[
        {"roles":["technical"],"vcardArray":["vcard",[["fn",{},"text","Tech"]]]},
        {"roles":["registrant","administrative"],"vcardArray":["vcard",[["version",{},"text","4.0"],
          ["fn",{},"text","Иван Петров"],["org",{},"text",["Ромашка","Отдел"]],
          ["email",{},"text","ivan@example.ru"]]]},
        {"roles":["REGISTRAR"],"vcardArray":["vcard",[["fn",{},"text","Registrar One"]]],
         "publicIds":[{"type":"IANA Registrar ID","identifier":"12x"}]}]})";
    const WhoisResult r = Read(200, body, "XN--E1AFMKFD.xn--p1ai", At(2026, 12, 13));
    EXPECT_EQ(r.State, dsDelegated);
    EXPECT_EQ(r.Person, "Иван Петров");
    EXPECT_EQ(r.Organization, "Ромашка, Отдел");
    EXPECT_EQ(r.Email, "ivan@example.ru");
    EXPECT_EQ(r.Registrar, "Registrar One");
    EXPECT_EQ(r.RegIanaId, rcNotRequested) << "an identifier that is not a number is none";
}

// The argument is the Retry-After delay in seconds. -1 gives kDefaultRdapBanSeconds, 0 is raised
// to 1, and 30 is used as is. Ten days (864,000 seconds) is cut to kMaxRdapBanSeconds.
TEST(RdapAnswer, BanLengthFollowsRetryAfterWithinBounds) {
    EXPECT_EQ(RdapBanSeconds(-1), kDefaultRdapBanSeconds);
    EXPECT_EQ(RdapBanSeconds(0), 1);
    EXPECT_EQ(RdapBanSeconds(30), 30);
    EXPECT_EQ(RdapBanSeconds(10L * 24 * 3600), kMaxRdapBanSeconds);
}

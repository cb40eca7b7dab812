/*
 * Feeds whois replies, saved under KORV_TEST_DATA_DIR or written inline, through AnalyzeWhoisReply
 * and checks the WhoisResult it fills: state, contacts, registrar, name servers, identifiers and
 * dates. A reply is split with SplitReplyLines and then read either by a server index into the
 * built-in table (AnalyzeText, AnalyzeFile) or by a hand-built TWhoisServer record (AnalyzeWith).
 * Every analysis judges expiry against a fixed kToday unless a test passes another day, so results
 * do not follow the clock. The groups cover the Russian registry and registrars, rate-limit bans,
 * the com registry with registrar referrals, the regional registry, and zones with their own
 * reading rules.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/date_time.h"
#include "whois/reply_lines.h"
#include "whois/whois_analysis.h"

namespace korv {
namespace {

// The optional from TryEncodeDate is dereferenced unchecked, so callers pass only real calendar
// dates.
TDateTime Day(int year, int month, int day) {
    return *TryEncodeDate(year, month, day);
}

// Expected dates are compared as ISO text, so a failure shows a readable date and time instead of
// a serial number.
std::string Iso(TDateTime value) {
    return FormatIsoDateTime(value);
}

// Binary mode keeps line endings and legacy code-page bytes exactly as saved. A missing file
// throws with its path, so the test fails with that path in its message.
std::string ReadReply(const std::string& name) {
    const std::string path = std::string(KORV_TEST_DATA_DIR) + "/replies/" + name;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The analysis of one reply, as the worker runs it.
struct Analysis {
    // The return value of AnalyzeWhoisReply: false when the reply could not be read as any known
    // layout.
    bool understood = false;
    WhoisResult result;
};

// Serial day number with the time of day as the fraction. Fixing it means saved expiry dates are
// judged against the same day on every run.
constexpr TDateTime kToday = 46037; // 2026-01-15

// server is an index into the built-in server table. referral is the registrar host given
// alongside the reply, empty when there is none, and today is the day that expiry dates are
// compared with.
Analysis AnalyzeText(TDomainZone zone, int server, const std::string& reply,
                     std::string_view referral = {}, TDateTime today = kToday) {
    Analysis a;
    a.understood =
        AnalyzeWhoisReply(zone, server, SplitReplyLines(reply), referral, a.result, today);
    return a;
}

Analysis AnalyzeFile(TDomainZone zone, int server, const std::string& file,
                     std::string_view referral = {}, TDateTime today = kToday) {
    return AnalyzeText(zone, server, ReadReply(file), referral, today);
}

// Uses the overload that takes a server record, so a test can give any zone its own keys; the
// index passed with it is 0.
Analysis AnalyzeWith(const TWhoisServer& record, TDomainZone zone, const std::string& reply,
                     std::string_view referral = {}, TDateTime today = kToday) {
    Analysis a;
    a.understood =
        AnalyzeWhoisReply(zone, record, 0, SplitReplyLines(reply), referral, a.result, today);
    return a;
}

// Checks every extracted field against its reset value: empty strings, zero dates, and
// rcNotRequested for Verified and RegIanaId. State is left to the caller.
void ExpectNothingExtracted(const WhoisResult& r) {
    EXPECT_EQ(r.Verified, rcNotRequested);
    EXPECT_EQ(r.Email, "");
    EXPECT_EQ(r.Person, "");
    EXPECT_EQ(r.Organization, "");
    EXPECT_EQ(r.Registrar, "");
    EXPECT_EQ(r.NServer, "");
    EXPECT_EQ(r.RegDmnId, "");
    EXPECT_EQ(r.RegIanaId, rcNotRequested);
    EXPECT_EQ(r.Created, 0);
    EXPECT_EQ(r.PaidTill, 0);
    EXPECT_EQ(r.Updated, 0);
    EXPECT_EQ(r.Freedate, 0);
}

// Guards kToday itself, since many expected states below depend on it.
TEST(AnalysisClock, FixedTodayIsTheFifteenthOfJanuary2026) {
    EXPECT_EQ(Iso(kToday), "2026-01-15T00:00:00");
}

// --- The Russian registry and registrars ----------------------------------------

TEST(RuRegistryReply, DelegatedAndVerified) {
    // Server 0 with the registry's delegated reply fills everything except Email, Updated and the
    // two identifiers.
    Analysis a = AnalyzeFile(dzRu, 0, "whois.tcinet.ru/ru_delegated.txt");
    EXPECT_TRUE(a.understood);
    const WhoisResult& r = a.result;
    EXPECT_EQ(r.State, dsDelegated);
    EXPECT_EQ(r.Verified, 1);
    EXPECT_EQ(r.Organization, "\"Korv Test\" LLC");
    EXPECT_EQ(r.Person, "");
    EXPECT_EQ(r.Registrar, "EXAMPLE-REG-RU");
    // The name servers keep their trailing dots and addresses as the reply writes them, joined
    // with ", ".
    EXPECT_EQ(r.NServer,
              "ns1.korvtest-hosting.ru., ns2.korvtest-hosting.ru. 192.0.2.53, 2001:db8::53");
    EXPECT_EQ(r.Email, "");
    EXPECT_EQ(Iso(r.Created), "2004-03-03T21:00:00");
    EXPECT_EQ(Iso(r.PaidTill), "2031-03-04T21:00:00");
    EXPECT_EQ(Iso(r.Freedate), "2031-04-05T00:00:00");
    EXPECT_EQ(r.Updated, 0);
    EXPECT_EQ(r.RegDmnId, "");
    EXPECT_EQ(r.RegIanaId, rcNotRequested);
}

TEST(RuRegistryReply, NotDelegatedAndUnverified) {
    // A reply without the delegated state word reads as dsRegistered, and an unverified owner
    // gives Verified 0.
    Analysis a = AnalyzeFile(dzRu, 0, "whois.tcinet.ru/ru_not_delegated.txt");
    EXPECT_TRUE(a.understood);
    EXPECT_EQ(a.result.State, dsRegistered);
    EXPECT_EQ(a.result.Verified, 0);
    EXPECT_EQ(a.result.Person, "Private Person");
    EXPECT_EQ(a.result.NServer, "");
}

TEST(RuRegistryReply, FreeNameHasNoFields) {
    // Understood and free, with every field at its reset value.
    Analysis a = AnalyzeFile(dzRu, 0, "whois.tcinet.ru/ru_free.txt");
    EXPECT_TRUE(a.understood);
    EXPECT_EQ(a.result.State, dsFree);
    ExpectNothingExtracted(a.result);
}

TEST(RuRegistryReply, PaidTillBeforeTodayIsNotRenewed) {
    // paid-till: 2025-12-20T21:00:00Z
    EXPECT_EQ(AnalyzeFile(dzRu, 0, "whois.tcinet.ru/ru_expired.txt").result.State, dsNotRenewed);
    // One day past expiry is already overdue. Adding 0.99 of a day to the expiry day reaches about
    // 23:45, later than the 21:00 in paid-till, yet the state stays delegated, so the comparison
    // is by calendar day and not by instant.
    EXPECT_EQ(
        AnalyzeFile(dzRu, 0, "whois.tcinet.ru/ru_expired.txt", {}, Day(2025, 12, 21)).result.State,
        dsNotRenewed);
    // On the expiry day itself the domain is not yet overdue.
    EXPECT_EQ(AnalyzeFile(dzRu, 0, "whois.tcinet.ru/ru_expired.txt", {}, Day(2025, 12, 20) + 0.99)
                  .result.State,
              dsDelegated);
}

TEST(RuRegistryReply, OlderLayoutWithDottedDates) {
    // today is set before the expiry in this older reply; at kToday the same reply would already
    // be overdue.
    Analysis a = AnalyzeFile(dzSu, 0, "whois.ripn.net/su_delegated.txt", {}, Day(2011, 3, 2));
    EXPECT_EQ(a.result.State, dsDelegated);
    EXPECT_EQ(a.result.Verified, 0);
    EXPECT_EQ(a.result.Email, "owner@korvtest.su");
    EXPECT_EQ(Iso(a.result.Created), "2005-10-16T00:00:00");
    EXPECT_EQ(Iso(a.result.PaidTill), "2011-10-16T00:00:00");
    EXPECT_EQ(Iso(a.result.Freedate), "2011-11-16T00:00:00");
}

TEST(RuRegistryReply, CyrillicZoneKeepsUtf8Text) {
    // The Cyrillic zone's organization comes out as the same UTF-8 text, quotation marks included.
    Analysis a = AnalyzeFile(dzruRF, 0, "whois.tcinet.ru/rf_delegated.txt");
    EXPECT_EQ(a.result.State, dsDelegated);
    EXPECT_EQ(a.result.Organization, "ООО «Пример»");
}

TEST(RuRegistryReply, UnrecognisedReply) {
    // An unrecognised reply returns false, sets rcErrNotRecogn and extracts nothing. An empty
    // reply is likewise not understood.
    Analysis a = AnalyzeFile(dzRu, 0, "whois.tcinet.ru/invalid_request.txt");
    EXPECT_FALSE(a.understood);
    EXPECT_EQ(a.result.State, rcErrNotRecogn);
    ExpectNothingExtracted(a.result);
    EXPECT_FALSE(AnalyzeText(dzRu, 0, "").understood);
}

TEST(RuRegistryReply, UnavailableName) {
    // A single reservation sentence is enough for server 2 to answer dsUnavailable.
    Analysis a = AnalyzeText(dzRu, 2, "Domain can not be registered: reserved name.\n");
    EXPECT_TRUE(a.understood);
    EXPECT_EQ(a.result.State, dsUnavailable);
}

TEST(RuRegistryReply, DomainLineAloneRegistersOnlyTheSecondLevelZones) {
    const std::string reply = "domain:  KORVTEST.ORG.RU\nsource:  EXAMPLE\n";
    // A domain line alone counts as registered for org.ru and pp.ru but not for the ru zone. A
    // state line naming DELEGATED still raises net.ru to dsDelegated.
    EXPECT_EQ(AnalyzeText(dzOrgRu, 0, reply).result.State, dsRegistered);
    EXPECT_EQ(AnalyzeText(dzPpRu, 0, reply).result.State, dsRegistered);
    EXPECT_EQ(AnalyzeText(dzRu, 0, reply).result.State, rcErrNotRecogn);
    // The state line decides over the domain line.
    EXPECT_EQ(AnalyzeText(dzNetRu, 0, reply + "state:  REGISTERED, DELEGATED\n").result.State,
              dsDelegated);
}

TEST(RuRegistrarReply, R01WritesDayMonthYearAndRegTill) {
    // Server 1 reads its registrar's day-month-year dates, joins all three e-mail lines with ", "
    // and takes the verified mark.
    Analysis a = AnalyzeFile(dzRu, 1, "whois.r01.ru/ru_registered.txt");
    const WhoisResult& r = a.result;
    EXPECT_EQ(r.State, dsDelegated);
    EXPECT_EQ(r.Verified, 1);
    EXPECT_EQ(r.Email, "admin@korvtest-r01.ru, tech@korvtest-r01.ru, billing@korvtest-r01.ru");
    EXPECT_EQ(r.Organization, "LLC \"Korv Test\"");
    EXPECT_EQ(r.Registrar, "R01-REG-RIPN");
    EXPECT_EQ(Iso(r.Created), "2015-03-17T00:00:00");
    EXPECT_EQ(Iso(r.PaidTill), "2031-03-17T00:00:00");
    EXPECT_EQ(Iso(r.Freedate), "2031-04-17T00:00:00");
}

TEST(RuRegistrarReply, DayMonthYearOnlyForTheRegistrarThatWritesThem) {
    // The same reply from another server is read in that server's layout.
    Analysis a = AnalyzeFile(dzRu, 2, "whois.r01.ru/ru_registered.txt");
    EXPECT_EQ(a.result.State, dsDelegated);
    EXPECT_EQ(a.result.Created, 0);
    EXPECT_EQ(a.result.PaidTill, 0);
    EXPECT_EQ(a.result.Freedate, 0);
}

TEST(RuRegistrarReply, SalenamesOnServer3) {
    const std::string reply = "domain:     KORV-SN.RU\n"
                              "state:      REGISTERED, DELEGATED, UNVERIFIED\n"
                              "registrar:  SALENAMES-RU\n"
                              "created:    01.02.2020\n"
                              "reg-till:   01.02.2031\n"
                              "free-date:  04.03.2031\n";
    // Server 3 reads dotted dates when the registrar line names its own registrar; the free date
    // is read as given, not derived from reg-till.
    Analysis a = AnalyzeText(dzSu, 3, reply);
    EXPECT_EQ(a.result.State, dsDelegated);
    EXPECT_EQ(a.result.Verified, 0);
    EXPECT_EQ(Iso(a.result.Created), "2020-02-01T00:00:00");
    EXPECT_EQ(Iso(a.result.PaidTill), "2031-02-01T00:00:00");
    EXPECT_EQ(Iso(a.result.Freedate), "2031-03-04T00:00:00");
    // "registrar:  R01" means nothing to server 3.
    EXPECT_EQ(AnalyzeFile(dzRu, 3, "whois.r01.ru/ru_registered.txt").result.PaidTill, 0);
}

TEST(RuRegistrarReply, XFreeingIsPendingDeleteEvenWithoutStateWords) {
    // The x-freeing word sets dsPendingDelete on its own, even inside a "%" comment line and on
    // server 0.
    Analysis a = AnalyzeFile(dzRu, 1, "whois.r01.ru/ru_x_freeing.txt");
    EXPECT_TRUE(a.understood);
    EXPECT_EQ(a.result.State, dsPendingDelete);
    EXPECT_EQ(AnalyzeText(dzRu, 0, "% note: x-freeing\n").result.State, dsPendingDelete);
}

// --- Rate limits -------------------------------------------------------------------

struct BanCase {
    // Index into the built-in server table; the zone is chosen from it in the test.
    int server;
    const char* file;
    bool banned;
};

// Parameterised over BanCase, so each server and reply pair shows up as its own test instance.
class RateLimitTest : public testing::TestWithParam<BanCase> {};

TEST_P(RateLimitTest, OnlyTheServersOwnWordingIsABan) {
    const BanCase& c = GetParam();
    // Servers 7 and 8 are given the com zone, server 9 msk.ru, and every other index the ru zone.
    const TDomainZone zone = c.server >= 7 && c.server <= 8 ? dzCom
                             : c.server == 9                ? dzMskRu
                                                            : dzRu;
    Analysis a = AnalyzeFile(zone, c.server, c.file);
    if (c.banned) {
        EXPECT_TRUE(a.understood);
        EXPECT_EQ(a.result.State, rcErrBanned);
        ExpectNothingExtracted(a.result);
    } else {
        // For a non-ban only the absence of rcErrBanned is checked; the state may be anything
        // else.
        EXPECT_NE(a.result.State, rcErrBanned);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Servers, RateLimitTest,
    testing::Values(BanCase{0, "whois.tcinet.ru/rate_limit.txt", true},
                    BanCase{1, "whois.tcinet.ru/rate_limit.txt", true},
                    BanCase{5, "whois.tcinet.ru/rate_limit.txt", true},
                    BanCase{9, "whois.tcinet.ru/rate_limit.txt", true},
                    BanCase{4, "whois.reg.ru/rate_limit_own.txt", true},
                    BanCase{4, "whois.reg.ru/rate_limit_common.txt", false},
                    BanCase{0, "whois.reg.ru/rate_limit_own.txt", false},
                    BanCase{6, "whois.tcinet.ru/rate_limit.txt", false},
                    BanCase{7, "whois.verisign-grs.com/com_other_servers_rate_limit.txt", false},
                    BanCase{8, "whois.tcinet.ru/rate_limit.txt", false}));

TEST(RateLimit, Server6HasItsOwnWording) {
    // Server 6 does not take the shared wording but bans on this sentence of its own.
    Analysis a = AnalyzeText(dzRu, 6, "You are not allowed to connect due to too many requests\n");
    EXPECT_EQ(a.result.State, rcErrBanned);
}

TEST(RateLimit, BanWinsOverEveryOtherText) {
    // The ban sentence comes after a full delegated reply and still wins, so no extracted field or
    // state survives it.
    const std::string reply = ReadReply("whois.tcinet.ru/ru_delegated.txt") +
                              "You have exceeded allowed connection rate\n";
    EXPECT_EQ(AnalyzeText(dzRu, 0, reply).result.State, rcErrBanned);
}

// --- The com registry ----------------------------------------------------------------

TEST(ComRegistryReply, RegisteredInTheThinFormat) {
    // The day is set before this reply's expiry. The thin format gives no person, domain id or
    // free date, and Verified stays rcNotRequested.
    Analysis a =
        AnalyzeFile(dzCom, 7, "whois.verisign-grs.com/com_registered.txt", {}, Day(2015, 1, 10));
    EXPECT_TRUE(a.understood);
    const WhoisResult& r = a.result;
    EXPECT_EQ(r.State, dsDelegated);
    EXPECT_EQ(r.Registrar, "EXAMPLE REGISTRAR, INC.");
    EXPECT_EQ(r.NServer, "NS1.KORVTEST-DNS.COM, NS2.KORVTEST-DNS.COM");
    EXPECT_EQ(r.RegIanaId, 9999);
    EXPECT_EQ(r.RegDmnId, "");
    EXPECT_EQ(r.Person, "");
    EXPECT_EQ(Iso(r.Created), "2005-03-17T00:00:00");
    EXPECT_EQ(Iso(r.PaidTill), "2015-03-17T00:00:00");
    EXPECT_EQ(Iso(r.Updated), "2014-02-10T00:00:00");
    EXPECT_EQ(r.Freedate, 0);
    EXPECT_EQ(r.Verified, rcNotRequested);
}

TEST(ComRegistryReply, RegistrarReplyAppendedGivesLaterDatesAndContacts) {
    // With a referral host the registrar's later dates and contacts replace the registry's. The
    // registrar name keeps the first value, from the registry part.
    Analysis a = AnalyzeFile(dzCom, 7, "whois.verisign-grs.com/com_registered_with_referral.txt",
                             "whois.example-registrar.com", Day(2015, 1, 10));
    const WhoisResult& r = a.result;
    EXPECT_EQ(r.State, dsDelegated);
    EXPECT_EQ(Iso(r.PaidTill), "2016-03-17T04:00:00");
    EXPECT_EQ(Iso(r.Created), "2005-03-17T04:00:00");
    EXPECT_EQ(Iso(r.Updated), "2015-02-20T10:00:00");
    EXPECT_EQ(r.Person, "Anna Example");
    EXPECT_EQ(r.Organization, "Korv Test Ltd");
    EXPECT_EQ(r.Email, "anna@korvtest.com");
    EXPECT_EQ(r.RegDmnId, "123456789_DOMAIN_COM-VRSN");
    EXPECT_EQ(r.Registrar, "EXAMPLE REGISTRAR, INC."); // the registry's, the first
}

TEST(ComRegistryReply, StateComesFromTheRegistryExpiryBeforeTheReferralDates) {
    // The registry says 2015-03-17, the registrar 2016-03-17.
    Analysis a = AnalyzeFile(dzCom, 7, "whois.verisign-grs.com/com_registered_with_referral.txt",
                             "whois.example-registrar.com", Day(2015, 6, 1));
    EXPECT_EQ(a.result.State, dsNotRenewed);
    EXPECT_EQ(Iso(a.result.PaidTill), "2016-03-17T04:00:00");
}

TEST(ComRegistryReply, ReferralDatesFallBackToTheRegistrys) {
    // The registrar part's dates are not in layout 1, so the registry's dates stay; its contacts
    // are still taken.
    Analysis a = AnalyzeFile(dzCom, 8, "whois.verisign-grs.com/com_referral_without_dates.txt",
                             "whois.example-registrar.com", Day(2015, 1, 10));
    EXPECT_EQ(a.result.State, dsDelegated);
    EXPECT_EQ(Iso(a.result.PaidTill), "2015-03-17T00:00:00"); // "17/03/2016" is not layout 1
    EXPECT_EQ(Iso(a.result.Created), "2005-03-17T00:00:00");
    EXPECT_EQ(Iso(a.result.Updated), "2014-02-10T00:00:00");
    EXPECT_EQ(a.result.Person, "Anna Example");
}

TEST(ComRegistryReply, NoMatchIsFreeOnlyWithoutReferral) {
    // The registry's no-match text means free only when no referral is given; with a referral the
    // same text is not understood.
    Analysis free = AnalyzeFile(dzCom, 7, "whois.verisign-grs.com/com_free.txt");
    EXPECT_TRUE(free.understood);
    EXPECT_EQ(free.result.State, dsFree);
    ExpectNothingExtracted(free.result);

    Analysis referred =
        AnalyzeFile(dzCom, 7, "whois.verisign-grs.com/com_free.txt", "whois.example-registrar.com");
    EXPECT_FALSE(referred.understood);
    EXPECT_EQ(referred.result.State, rcErrNotRecogn);
}

TEST(ComRegistryReply, SeveralRecordsMakeTheNameUnavailable) {
    // More than one matching record gives dsUnavailable and no registrar.
    Analysis a = AnalyzeFile(dzCom, 7, "whois.verisign-grs.com/com_many_records.txt");
    EXPECT_TRUE(a.understood);
    EXPECT_EQ(a.result.State, dsUnavailable);
    EXPECT_EQ(a.result.Registrar, "");
}

struct StatusCase {
    // Reply file under the test data directory.
    const char* file;
    // Expected WhoisResult::State.
    int8_t state;
};

class StatusWordsTest : public testing::TestWithParam<StatusCase> {};

TEST_P(StatusWordsTest, DecideTheStateInOrder) {
    // Every file is judged at kToday, so the plain registered reply, delegated earlier in the
    // test, counts as not renewed here.
    Analysis a = AnalyzeFile(dzCom, 7, GetParam().file);
    EXPECT_TRUE(a.understood);
    EXPECT_EQ(a.result.State, GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(
    ComReplies, StatusWordsTest,
    testing::Values(StatusCase{"whois.verisign-grs.com/com_pending_delete.txt", dsPendingDelete},
                    StatusCase{"whois.verisign-grs.com/com_redemption.txt", dsRedemptionPeriod},
                    StatusCase{"whois.verisign-grs.com/com_client_hold.txt", dsRedemptionPeriod},
                    StatusCase{"whois.verisign-grs.com/com_client_hold_locked.txt", dsRegistered},
                    StatusCase{"whois.verisign-grs.com/com_expired.txt", dsNotRenewed},
                    StatusCase{"whois.verisign-grs.com/com_registered.txt", dsNotRenewed}));

TEST(StatusWords, AreComparedIgnoringCaseAndBeatAnExpiredDate) {
    // The base expiry lies before kToday, so without status lines the state is dsNotRenewed.
    // Status words are compared without regard to case and prefixes such as
    // PendingDeleteRestorable still match. Pending delete beats clientHold, and clientHold with a
    // delete lock gives dsRegistered. Redemption beats a transfer lock, and a transfer lock alone
    // changes nothing.
    const std::string base = "Registrar: EXAMPLE\nExpiration Date: 17-mar-2015\n";
    auto state = [&](const std::string& extra) {
        return AnalyzeText(dzCom, 7, base + extra).result.State;
    };
    EXPECT_EQ(state(""), dsNotRenewed);
    EXPECT_EQ(state("Status: PENDINGDELETE\n"), dsPendingDelete);
    EXPECT_EQ(state("Status: pendingDelete\nStatus: clientHold\n"), dsPendingDelete);
    EXPECT_EQ(state("Status: PendingDeleteRestorable\n"), dsPendingDelete);
    EXPECT_EQ(state("Status: REDEMPTIONPERIOD\n"), dsRedemptionPeriod);
    EXPECT_EQ(state("Status: clienthold\nStatus: CLIENTDELETEPROHIBITED\n"), dsRegistered);
    EXPECT_EQ(state("Status: redemptionPeriod\nStatus: clientTransferProhibited\n"),
              dsRedemptionPeriod);
    EXPECT_EQ(state("Status: clientTransferProhibited\n"), dsNotRenewed);
}

TEST(ComRegistryReply, ContactBlockOfTheChosenRegistrar) {
    const std::string file = "whois.verisign-grs.com/com_contact_block_referral.txt";
    // The contact block is read for the com zone when the referral names its registrar host, here
    // written in upper case.
    Analysis a = AnalyzeFile(dzCom, 7, file, "WHOIS.NIC.RU", Day(2015, 1, 10));
    EXPECT_EQ(a.result.State, dsDelegated);
    EXPECT_EQ(a.result.Person, "Ivan Petrov");
    EXPECT_EQ(a.result.Email, "ivan@korvtest-ru.com");
    EXPECT_EQ(Iso(a.result.PaidTill), "2016-03-17T00:00:00");

    // Another registrar's reply, or another zone: the block is not read.
    EXPECT_EQ(AnalyzeFile(dzCom, 7, file, "whois.example-registrar.com").result.Person, "");
    // The same reply and registrar in the info zone keeps the state but leaves the block unread.
    Analysis info = AnalyzeText(dzInfo, 7, ReadReply(file), "whois.nic.ru", Day(2015, 1, 10));
    EXPECT_EQ(info.result.State, dsDelegated);
    EXPECT_EQ(info.result.Person, "");
}

TEST(ComRegistryReply, ContactBlockCutShortLeavesWhatIsMissing) {
    std::string reply = "Registrar: EXAMPLE\nRegistrant Email: keyed@example.com\n"
                        "Registrant Contact Information : \nIvan Petrov\n";
    // The person comes from the line after the header and the e-mail from its keyed line, so a
    // block cut short keeps what it has.
    Analysis a = AnalyzeText(dzNet, 7, reply, ContactBlockRegistrarHost);
    EXPECT_EQ(a.result.Person, "Ivan Petrov");
    EXPECT_EQ(a.result.Email, "keyed@example.com");
    // The header, in lower case and last in the reply, yields no person but leaves the state
    // delegated.
    a = AnalyzeText(dzEdu, 7, "Registrar: EXAMPLE\nregistrant contact information :",
                    ContactBlockRegistrarHost);
    EXPECT_EQ(a.result.State, dsDelegated);
    EXPECT_EQ(a.result.Person, "");
}

TEST(ComRegistryReply, ThreeEmailLinesAreJoined) {
    const std::string reply = "Registrar: EXAMPLE\n"
                              "Registrant Email: a@example.com\n"
                              "Registrant Email: b@example.com\n"
                              "Registrant Email: c@example.com\n";
    // Repeated e-mail lines are all kept, joined with ", " in reply order.
    EXPECT_EQ(AnalyzeText(dzCom, 7, reply).result.Email,
              "a@example.com, b@example.com, c@example.com");
}

TEST(ComRegistryReply, IanaIdMustBeANumber) {
    // Only a value made of digits that fits the field counts. Text, a trailing letter, an
    // over-long number or nothing leave rcNotRequested.
    auto id = [](const std::string& value) {
        return AnalyzeText(dzCom, 7, "Registrar: X\nSponsoring Registrar IANA ID: " + value + "\n")
            .result.RegIanaId;
    };
    EXPECT_EQ(id("146"), 146);
    EXPECT_EQ(id("not applicable"), rcNotRequested);
    EXPECT_EQ(id("12a"), rcNotRequested);
    EXPECT_EQ(id("99999999999"), rcNotRequested);
    EXPECT_EQ(id(""), rcNotRequested);
}

TEST(GenericReply, DatesBefore1900January6AreNoDates) {
    const std::string reply = "Registrar: X\n"
                              "Creation Date: 01-jan-1900\n"
                              "Expiration Date: 05-jan-1900\n"
                              "Updated Date: 06-jan-1900\n";
    // The created and expiry lines fall before the cut-off and read as 0, while the updated line
    // on the cut-off day is kept, so the bound is inclusive.
    Analysis a = AnalyzeText(dzCom, 7, reply);
    EXPECT_EQ(a.result.Created, 0);
    EXPECT_EQ(a.result.PaidTill, 0);
    EXPECT_EQ(Iso(a.result.Updated), "1900-01-06T00:00:00");
    // A placeholder expiry does not make the domain overdue.
    EXPECT_EQ(a.result.State, dsDelegated);
    // An expiry further back reads as 0 too and leaves the state delegated.
    EXPECT_EQ(AnalyzeText(dzCom, 7, "Registrar: X\nExpiration Date: 01-jan-1801\n").result.State,
              dsDelegated);
}

// --- The regional zones' registry -----------------------------------------------------

TEST(RegionalRegistryReply, Registered) {
    // Server 9 fills every field from one reply, both identifiers included, and leaves Verified at
    // rcNotRequested.
    Analysis a = AnalyzeFile(dzMskRu, 9, "whois.flexireg.net/msk_ru_registered.txt");
    const WhoisResult& r = a.result;
    EXPECT_TRUE(a.understood);
    EXPECT_EQ(r.State, dsDelegated);
    EXPECT_EQ(r.Registrar, "EXAMPLE-REG-RU");
    EXPECT_EQ(r.Person, "Ivan Petrov");
    EXPECT_EQ(r.Organization, "Korv Test LLC");
    EXPECT_EQ(r.Email, "ivan@korvtest.msk.ru");
    EXPECT_EQ(r.NServer, "ns1.korvtest-hosting.ru, ns2.korvtest-hosting.ru");
    EXPECT_EQ(r.RegDmnId, "1234567-FLEXIREG");
    EXPECT_EQ(r.RegIanaId, 9998);
    EXPECT_EQ(Iso(r.Created), "2010-04-24T00:00:00");
    EXPECT_EQ(Iso(r.PaidTill), "2026-04-24T00:00:00");
    EXPECT_EQ(Iso(r.Updated), "2025-06-01T10:00:00");
    EXPECT_EQ(r.Verified, rcNotRequested);
}

TEST(RegionalRegistryReply, FreeAndReserved) {
    // The same free text is read in two regional zones; the reserved reply gives dsUnavailable.
    EXPECT_EQ(AnalyzeFile(dzSpbRu, 9, "whois.flexireg.net/free.txt").result.State, dsFree);
    EXPECT_EQ(AnalyzeFile(dzMoscow, 9, "whois.flexireg.net/free.txt").result.State, dsFree);
    EXPECT_EQ(AnalyzeFile(dzComRu, 9, "whois.flexireg.net/reserved.txt").result.State,
              dsUnavailable);
}

TEST(AnalyzeWhoisReply, ServerOutsideTheTableIsNotUnderstood) {
    WhoisResult r;
    r.Person = "left over";
    const std::string reply = ReadReply("whois.tcinet.ru/ru_delegated.txt");
    // Indices -1 and 10 both return false, set rcErrNotRecogn and clear the Person left in the
    // result.
    for (int server : {-1, 10}) {
        EXPECT_FALSE(AnalyzeWhoisReply(dzRu, server, SplitReplyLines(reply), {}, r, kToday));
        EXPECT_EQ(r.State, rcErrNotRecogn);
        EXPECT_EQ(r.Person, "");
    }
}

TEST(AnalyzeWhoisReply, ResetsTheFieldsOfThePreviousDomain) {
    WhoisResult r;
    const std::string first = ReadReply("whois.tcinet.ru/ru_delegated.txt");
    const std::string second = ReadReply("whois.tcinet.ru/ru_free.txt");
    // The same result object is reused: the free reply must clear every field the delegated reply
    // filled.
    AnalyzeWhoisReply(dzRu, 0, SplitReplyLines(first), {}, r, kToday);
    AnalyzeWhoisReply(dzRu, 0, SplitReplyLines(second), {}, r, kToday);
    EXPECT_EQ(r.State, dsFree);
    ExpectNothingExtracted(r);
}

// --- Zones with their own reading rules --------------------------------------------
// No server of the built-in table serves these zones today; the rules apply to any
// record that does, so the tests bring records with the keys of those registries.

TWhoisServer Record() {
    // Every key starts empty through value-initialisation, so each test sets only the keys its
    // registry uses. The limits are MaxRequests 10 and PeriodMs 60000, and the date layout is 1.
    TWhoisServer r{};
    r.Host = "whois.example";
    r.MaxRequests = 10;
    r.PeriodMs = 60000;
    r.DateFormat = 1;
    return r;
}

TEST(UkReply, SectionsAndDayMonthNameYear) {
    TWhoisServer uk = Record();
    uk.NotFoundText = "No match for";
    uk.RegistrarKey = "Registrar:";
    uk.PersonKey = "Registrant:";
    uk.OrgKey = "Registrant type:";
    uk.EmailKey = "Registrant's address:";
    uk.NServerKey = "Name servers:";
    uk.CreatedKey = "Registered on";
    uk.PaidTillKey = "Expiry date";
    uk.UpdatedKey = "Last updated";
    // Layout 5 reads this registry's dates; the keys are section headers whose values sit on the
    // following lines.
    uk.DateFormat = 5;

    // Multi-line section values are joined with ", ", as the registrar and organization show.
    Analysis a = AnalyzeWith(uk, dzCoUk, ReadReply("uk/registered.txt"));
    const WhoisResult& r = a.result;
    EXPECT_EQ(r.State, dsDelegated);
    EXPECT_EQ(r.Registrar,
              "Example Registrar Ltd [Tag = EXAMPLE], URL: http://www.example-registrar.co.uk");
    EXPECT_EQ(r.Person, "Korv Test Limited");
    EXPECT_EQ(r.Organization, "UK Limited Company, (Company number: 00000000)");
    EXPECT_EQ(r.Email, "1 Example Street, Exampleton, EX1 1AA, United Kingdom");
    EXPECT_EQ(r.NServer, "ns1.korvtest-dns.co.uk, ns2.korvtest-dns.co.uk");
    EXPECT_EQ(Iso(r.Created), "1999-02-14T00:00:00");
    EXPECT_EQ(Iso(r.PaidTill), "2031-02-14T00:00:00");
    EXPECT_EQ(Iso(r.Updated), "2025-01-13T00:00:00");

    // Free and reserved replies are read in the uk zone.
    EXPECT_EQ(AnalyzeWith(uk, dzUk, ReadReply("uk/free.txt")).result.State, dsFree);
    EXPECT_EQ(AnalyzeWith(uk, dzUk, ReadReply("uk/reserved.txt")).result.State, dsUnavailable);
    // A registrar section does not outweigh the reservation sentence.
    EXPECT_EQ(
        AnalyzeWith(uk, dzUk, "Registrar:\nX\n\nNames like this are for use by the registry\n")
            .result.State,
        dsUnavailable);
    // The reservation wording is the uk registry's own.
    EXPECT_EQ(AnalyzeWith(uk, dzCoUk, ReadReply("uk/reserved.txt")).result.State, rcErrNotRecogn);
}

TEST(PlReply, RegistrarSectionAndCreatedMarker) {
    TWhoisServer pl = Record();
    pl.NotFoundText = "No information available about domain name";
    pl.RegistrarKey = "REGISTRAR:";
    pl.NServerKey = "nameservers:";
    pl.CreatedKey = "created:";
    pl.PaidTillKey = "renewal date:";
    pl.UpdatedKey = "last modified:";

    // The registrar section is joined with ", " and the dates keep their time of day.
    Analysis a = AnalyzeWith(pl, dzComPl, ReadReply("pl/registered.txt"));
    EXPECT_EQ(a.result.State, dsDelegated);
    EXPECT_EQ(a.result.Registrar,
              "Example Registrar Sp. z o.o., ul. Przykladowa 1, 00-001 Warszawa, Polska/Poland");
    EXPECT_EQ(Iso(a.result.Created), "2001-04-28T13:00:00");
    EXPECT_EQ(Iso(a.result.PaidTill), "2031-04-27T14:00:00");
    EXPECT_EQ(Iso(a.result.Updated), "2025-02-18T14:22:40");

    // Without a registrar the reply is still understood, as dsRegistered.
    a = AnalyzeWith(pl, dzPl, ReadReply("pl/without_registrar.txt"));
    EXPECT_TRUE(a.understood);
    EXPECT_EQ(a.result.State, dsRegistered);
    EXPECT_EQ(AnalyzeWith(pl, dzPl, ReadReply("pl/free.txt")).result.State, dsFree);
    // Without "created:" a pl reply is not understood, registrar or not.
    EXPECT_EQ(AnalyzeWith(pl, dzPl, "REGISTRAR:\nExample\n").result.State, rcErrNotRecogn);
}

TEST(CaReply, SubKeysInsideSections) {
    // The e-mail key is looked up inside a section, and each section's value is taken from within
    // that section.
    TWhoisServer ca = Record();
    ca.RegistrarKey = "Registrar:";
    ca.PersonKey = "Registrant:";
    ca.OrgKey = "Administrative contact:";
    ca.EmailKey = "Email";
    ca.NServerKey = "Name servers:";
    ca.CreatedKey = "Creation date";
    ca.PaidTillKey = "Expiry date";
    ca.UpdatedKey = "Updated date";

    const WhoisResult r = AnalyzeWith(ca, dzCa, ReadReply("ca/registered.txt")).result;
    EXPECT_EQ(r.State, dsDelegated);
    EXPECT_EQ(r.Registrar, "Example Registrar Canada Inc.");
    EXPECT_EQ(r.Person, "Korv Test Inc.");
    EXPECT_EQ(r.Organization, "Jane Example");
    EXPECT_EQ(r.Email, "owner@korvtest.ca");
    EXPECT_EQ(r.NServer, "ns1.korvtest-dns.ca, ns2.korvtest-dns.ca");
    EXPECT_EQ(Iso(r.Created), "2000-10-03T00:00:00");
    EXPECT_EQ(Iso(r.PaidTill), "2031-04-28T00:00:00");
    EXPECT_EQ(Iso(r.Updated), "2025-02-13T00:00:00");
}

TEST(ItReply, SectionsWithoutColonsInTheirHeaders) {
    // The section headers carry no colon, yet the keys still find them.
    TWhoisServer it = Record();
    it.RegistrarKey = "Registrar";
    it.PersonKey = "Registrant";
    it.OrgKey = "Admin Contact";
    it.EmailKey = "Email";
    it.NServerKey = "Nameservers";
    it.CreatedKey = "Created";
    it.PaidTillKey = "Expire Date";
    it.UpdatedKey = "Last Update";

    const WhoisResult r = AnalyzeWith(it, dzIt, ReadReply("it/registered.txt")).result;
    EXPECT_EQ(r.State, dsDelegated);
    EXPECT_EQ(r.Registrar, "EXAMPLE-REG");
    EXPECT_EQ(r.Person, "Mario Esempio");
    EXPECT_EQ(r.Organization, "Luigi Esempio");
    EXPECT_EQ(r.Email, "mario@korvtest.it");
    EXPECT_EQ(r.NServer, "ns1.korvtest-dns.it, ns2.korvtest-dns.it");
    EXPECT_EQ(Iso(r.Created), "2005-08-06T16:00:04");
    EXPECT_EQ(Iso(r.PaidTill), "2031-08-06T00:00:00");
    EXPECT_EQ(Iso(r.Updated), "2025-02-09T12:43:25");
}

TEST(EuReply, RegistrarMarkerAndOrganisationSubKey) {
    // The person and the organization are two fields read from the same Technical section.
    TWhoisServer eu = Record();
    eu.RegistrarKey = "Registrar:";
    eu.PersonKey = "Technical:";
    eu.OrgKey = "Technical:";
    eu.EmailKey = "Email";
    eu.NServerKey = "Name servers:";

    const std::string reply = ReadReply("eu/registered.txt");
    const WhoisResult r = AnalyzeWith(eu, dzEu, reply).result;
    EXPECT_EQ(r.State, dsDelegated);
    EXPECT_EQ(r.Registrar, "Example Registrar NV");
    EXPECT_EQ(r.Person, "Tech Example");
    EXPECT_EQ(r.Organization, "Korv Test NV");
    EXPECT_EQ(r.Email, "tech@korvtest.eu");
    EXPECT_EQ(r.NServer, "ns1.korvtest-dns.eu, ns2.korvtest-dns.eu");
    // The marker decides, not the registrar's name.
    TWhoisServer noRegistrarKey = eu;
    noRegistrarKey.RegistrarKey = "";
    EXPECT_EQ(AnalyzeWith(noRegistrarKey, dzEu, reply).result.State, dsDelegated);
}

TEST(EeReply, LowerCaseSubKeys) {
    // The sub-keys are lower case, and the person and organization share one section.
    TWhoisServer ee = Record();
    ee.RegistrarKey = "Registrar:";
    ee.PersonKey = "Registrant:";
    ee.OrgKey = "Registrant:";
    ee.EmailKey = "email";
    ee.NServerKey = "nserver";
    ee.CreatedKey = "registered";
    ee.PaidTillKey = "expire";
    ee.UpdatedKey = "changed";

    const WhoisResult r = AnalyzeWith(ee, dzEe, ReadReply("ee/registered.txt")).result;
    EXPECT_EQ(r.State, dsDelegated);
    EXPECT_EQ(r.Registrar, "Example Registrar OÜ");
    EXPECT_EQ(r.Person, "Korv Test OÜ");
    EXPECT_EQ(r.Organization, ""); // no "Organisation" line in the section
    EXPECT_EQ(r.Email, "info@korvtest.ee");
    EXPECT_EQ(r.NServer, "ns1.korvtest-dns.ee, ns2.korvtest-dns.ee");
    EXPECT_EQ(Iso(r.Created), "2010-07-04T07:52:56");
    EXPECT_EQ(Iso(r.PaidTill), "2031-11-30T00:00:00");
    EXPECT_EQ(Iso(r.Updated), "2025-05-29T14:05:04");
}

TEST(ChReply, SectionsAndSectionDate) {
    // Person and organization share the holder section, whose lines come out joined with ", ". The
    // e-mail key names a whole section.
    TWhoisServer ch = Record();
    ch.RegistrarKey = "Registrar:";
    ch.PersonKey = "Holder of domain name:";
    ch.OrgKey = "Holder of domain name:";
    ch.EmailKey = "Technical contact:";
    ch.NServerKey = "Name servers:";
    ch.CreatedKey = "First registration date:";

    const WhoisResult r = AnalyzeWith(ch, dzCh, ReadReply("ch/registered.txt")).result;
    EXPECT_EQ(r.State, dsDelegated);
    EXPECT_EQ(r.Registrar, "Example Registrar AG");
    EXPECT_EQ(r.Person, "Korv Test AG, Beispielstrasse 1, CH-8000 Zürich, Switzerland");
    EXPECT_EQ(r.Email, "Hans Beispiel, hans@korvtest.ch");
    EXPECT_EQ(r.NServer, "ns1.korvtest-dns.ch, ns2.korvtest-dns.ch");
    EXPECT_EQ(Iso(r.Created), "1996-02-18T00:00:00");
}

TEST(NlReply, RegistrarAndNameServerSections) {
    // The registrar section lines are joined with ", "; no person or organization key is set.
    TWhoisServer nl = Record();
    nl.RegistrarKey = "Registrar:";
    nl.EmailKey = "abuse";
    nl.NServerKey = "Domain nameservers:";
    nl.CreatedKey = "Creation Date";
    nl.UpdatedKey = "Updated Date";

    const WhoisResult r = AnalyzeWith(nl, dzNl, ReadReply("nl/registered.txt")).result;
    EXPECT_EQ(r.State, dsDelegated);
    EXPECT_EQ(r.Registrar,
              "Example Registrar B.V., Voorbeeldstraat 1, 1000AA Amsterdam, Netherlands");
    EXPECT_EQ(r.NServer, "ns1.korvtest-dns.nl, ns2.korvtest-dns.nl");
    EXPECT_EQ(Iso(r.Created), "1999-08-07T00:00:00");
    EXPECT_EQ(Iso(r.Updated), "2025-08-31T00:00:00");
}

TEST(JpReply, ValuesRightAfterBracketedKeys) {
    // Values sit right after bracketed keys, and only the first name server is kept.
    TWhoisServer jp = Record();
    jp.PersonKey = "[Registrant]";
    jp.OrgKey = "g. [Organization]";
    jp.EmailKey = "[Email]";
    jp.NServerKey = "p. [Name Server]";
    jp.CreatedKey = "[Created on]";
    jp.PaidTillKey = "[Expires on]";
    jp.UpdatedKey = "[Last Updated]";

    Analysis a = AnalyzeWith(jp, dzJp, ReadReply("jp/registered.txt"));
    const WhoisResult& r = a.result;
    EXPECT_EQ(r.State, dsDelegated);
    EXPECT_EQ(r.Person, "Korv Test Co., Ltd.");
    EXPECT_EQ(r.Organization, "Korv Test Co., Ltd.");
    EXPECT_EQ(r.Email, "");
    EXPECT_EQ(r.NServer, "ns1.korvtest-dns.jp"); // the first only
    EXPECT_EQ(Iso(r.Created), "2001-02-03T00:00:00");
    EXPECT_EQ(Iso(r.PaidTill), "2031-03-31T00:00:00");
    EXPECT_EQ(Iso(r.Updated), "2025-04-01T01:05:05");
    // With NotFoundText empty, a no-match reply is not understood.
    EXPECT_EQ(AnalyzeWith(jp, dzJp, "No match!!\n").result.State, rcErrNotRecogn);
}

TEST(KzReply, PrimaryAndSecondaryServers) {
    // The name servers come from the listed-order section.
    TWhoisServer kz = Record();
    kz.RegistrarKey = "Current Registar";
    kz.PersonKey = "Name";
    kz.OrgKey = "Organization Name";
    kz.EmailKey = "Email Address";
    kz.NServerKey = "Nameserver in listed order";
    kz.CreatedKey = "Domain created";
    kz.UpdatedKey = "Last modified";

    const WhoisResult r = AnalyzeWith(kz, dzKZ, ReadReply("kz/registered.txt")).result;
    EXPECT_EQ(r.State, dsDelegated);
    EXPECT_EQ(r.Registrar, "KAZNIC");
    EXPECT_EQ(r.Person, "Aidos Example");
    EXPECT_EQ(r.Organization, "Korv Test LLP");
    EXPECT_EQ(r.Email, "aidos@korvtest.kz");
    EXPECT_EQ(r.NServer, "ns1.korvtest-dns.kz, ns2.korvtest-dns.kz");
    EXPECT_EQ(Iso(r.Created), "1999-06-07T13:01:43");
    EXPECT_EQ(Iso(r.Updated), "2025-11-28T03:16:59");

    const std::string noPrimary = "Current Registar: KAZNIC\n"
                                  "Nameserver in listed order\n"
                                  "ns1.example.kz\n"
                                  "ns2.example.kz\n";
    // A reply without a primary-server line still yields both listed servers.
    EXPECT_EQ(AnalyzeWith(kz, dzOrgKz, noPrimary).result.NServer, "ns1.example.kz, ns2.example.kz");
}

TEST(KgReply, RegistrantLineInTheLegacyCodePage) {
    // Layout 7 reads this registry's dates.
    TWhoisServer kg = Record();
    kg.RegistrarKey = "Domain support";
    kg.OrgKey = "Administrative Contact:";
    kg.EmailKey = "Email";
    kg.NServerKey = "Name servers in the listed order:";
    kg.CreatedKey = "Record created";
    kg.PaidTillKey = "Record expires on";
    kg.UpdatedKey = "Record last updated on";
    kg.DateFormat = 7;

    // The saved reply is in a legacy code page, and the organization comes out in UTF-8. The
    // e-mail keeps the leading space from the part after the comma.
    Analysis a = AnalyzeWith(kg, dzKg, ReadReply("kg/registered_cp1251.txt"));
    const WhoisResult& r = a.result;
    EXPECT_EQ(r.State, dsDelegated);
    EXPECT_EQ(r.Registrar, "Example ISP");
    EXPECT_EQ(r.Organization, "ОсОО «Пример»");
    EXPECT_EQ(r.Email, " admin@korvtest.kg");
    EXPECT_EQ(Iso(r.Created), "2004-02-10T00:00:00");
    EXPECT_EQ(Iso(r.PaidTill), "2031-03-02T00:00:00");
    EXPECT_EQ(Iso(r.Updated), "2025-04-19T00:00:00");

    // A registry that answers in UTF-8 is not converted twice; a line with one
    // comma has no e-mail part.
    const std::string utf8 = "Administrative Contact:\n   ОсОО «Пример», +996 312 000000\n\n"
                             "Name servers in the listed order:\n";
    // A reply already in UTF-8 is not converted again, and a line with one comma gives no e-mail.
    a = AnalyzeWith(kg, dzKg, utf8);
    EXPECT_EQ(a.result.Organization, "ОсОО «Пример»");
    EXPECT_EQ(a.result.Email, "");
    // A registrar line alone is not understood in this zone.
    EXPECT_EQ(AnalyzeWith(kg, dzKg, "Domain support: Example ISP\n").result.State, rcErrNotRecogn);
}

// Smaller rules, one reply each.

TEST(RegisteredMarkers, DecideInsteadOfTheRegistrar) {
    // One record is shared by every zone in the table, so only the zone decides which marker line
    // means registered.
    TWhoisServer record = Record();
    record.RegistrarKey = "Registrar";
    record.CreatedKey = "Created On";
    record.PersonKey = "Registrant Name";
    struct Case {
        TDomainZone zone;
        const char* marker;
    } cases[] = {
        {dzName, "Domain Name ID: 123"},
        {dzBe, "Registered: Mon Jan 1 2001"},
        {dzDe, "Status: connect"},
        {dzMd, "Domain name: example.md"},
        {dzIm, "Name: example.im"},
        {dzLv, "[Holder]"},
        {dzDk, "Status:      Active"},
        {dzKr, "Registered Date : 2001. 02. 03."},
        {dzHu, "record created: 2001"},
        {dzTw, "Record created on 2001-02-03"},
        {dzPt, "Data de registo / Creation Date (dd/mm/yyyy): 01/02/2003"},
        {dzCl, "ACE: example.cl"},
        {dzIr, "domain: example.ir"},
        {dzFi, "domain: example.fi"},
        {dzSk, "Domain-name  example.sk"},
        {dzMy, "a [Domain Name]  EXAMPLE.MY"},
        {dzBg, "Created On: 2001-02-03"},
        {dzIo, "Registrant Name: Example"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ZoneName(c.zone));
        EXPECT_EQ(AnalyzeWith(record, c.zone, std::string(c.marker) + "\n").result.State,
                  dsDelegated);
        // A registrar line alone is not enough in these zones.
        EXPECT_EQ(AnalyzeWith(record, c.zone, "Registrar: Example\n").result.State, rcErrNotRecogn);
    }
    // Elsewhere the registrar decides.
    EXPECT_EQ(AnalyzeWith(record, dzInfo, "Registrar: Example\n").result.State, dsDelegated);
    EXPECT_EQ(AnalyzeWith(record, dzInfo, "Status: connect\n").result.State, rcErrNotRecogn);
}

TEST(RegisteredMarkers, DeNeedsItsStatusLine) {
    TWhoisServer de = Record();
    de.RegistrarKey = "Registrar";
    // A registrar line beside the domain line is not enough in de without the status line.
    EXPECT_EQ(AnalyzeWith(de, dzDe, "Domain: example.de\nRegistrar: Example\n").result.State,
              rcErrNotRecogn);
}

TEST(UnavailableTexts, ZoneSpecificWordings) {
    // Each unavailable wording counts only in the zones listed with it, even with a registrar line
    // after it.
    TWhoisServer record = Record();
    record.RegistrarKey = "Registrar";
    struct Case {
        TDomainZone zone;
        const char* text;
        bool unavailable;
    } cases[] = {
        {dzidnXN__ses554g, "保留域名不可以注册", true},
        {dzidnXN__io0a7i, "国家禁止与限制注册", true},
        {dzidnXN__55qx5d, "Name Collision Reservation From ICANN", true},
        {dzCn, "国家禁止与限制注册", false},
        {dzXyz, "Name Collision Reservation From ICANN", true},
        {dzSystems, "Name Collision Reservation From ICANN", true},
        {dzCom, "Name Collision Reservation From ICANN", false},
        {dzcyrUkr, "Name Collision Reservation From ICANN", false},
        {dzBy, "Object pending auction", true},
        {dzcyrBel, "Parameter value syntax error", true},
        {dzUa, "Object pending auction", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ZoneName(c.zone)) + ": " + c.text);
        const int8_t state = AnalyzeWith(record, c.zone,
                                         std::string(c.text) + "\n"
                                                               "Registrar: Example\n")
                                 .result.State;
        // Only whether the state is dsUnavailable is compared; the other outcomes may differ.
        EXPECT_EQ(state == dsUnavailable, c.unavailable);
    }
}

TEST(IlReply, EmailSectionAndAllNameServers) {
    // The e-mail key heads a section whose next line is the value. All nserver lines are kept,
    // joined with ", ".
    TWhoisServer il = Record();
    il.RegistrarKey = "registrar name";
    il.PersonKey = "person";
    il.EmailKey = "e-mail:";
    il.NServerKey = "nserver";
    const std::string reply = "person:  Dana Example\n"
                              "e-mail:\n"
                              "dana AT example.co.il\n"
                              "\n"
                              "nserver: ns1.example.co.il\n"
                              "nserver: ns2.example.co.il\n"
                              "registrar name: Example Registrar\n";
    const WhoisResult r = AnalyzeWith(il, dzCoIl, reply).result;
    EXPECT_EQ(r.Person, "Dana Example");
    EXPECT_EQ(r.Email, "dana AT example.co.il");
    EXPECT_EQ(r.NServer, "ns1.example.co.il, ns2.example.co.il");
}

TEST(BgReply, SectionsWithAllEmails) {
    // Person lines in the section are joined with ", ", both e-mail lines are kept, and the name
    // server comes from its section.
    TWhoisServer bg = Record();
    bg.PersonKey = "REGISTRANT:";
    bg.EmailKey = "e-mail";
    bg.NServerKey = "NAME SERVER INFORMATION:";
    bg.CreatedKey = "activated on";
    const std::string reply = "activated on: 2001-02-03\n"
                              "REGISTRANT:\n  Example Ltd\n  Sofia\n\n"
                              "e-mail: a@example.bg\n"
                              "e-mail: b@example.bg\n\n"
                              "NAME SERVER INFORMATION:\nns1.example.bg\n";
    const WhoisResult r = AnalyzeWith(bg, dzBg, reply).result;
    EXPECT_EQ(r.State, dsDelegated);
    EXPECT_EQ(r.Person, "Example Ltd, Sofia");
    EXPECT_EQ(r.Email, "a@example.bg, b@example.bg");
    EXPECT_EQ(r.NServer, "ns1.example.bg");
    EXPECT_EQ(Iso(r.Created), "2001-02-03T00:00:00");
}

TEST(UaRegionalReplies, DatesAfterTheRegistrarHandle) {
    TWhoisServer ua = Record();
    ua.RegistrarKey = "mnt-by";
    ua.CreatedKey = "created";
    ua.PaidTillKey = "expires";
    ua.UpdatedKey = "changed";
    const std::string reply = "mnt-by:   EXAMPLE-MNT\n"
                              "created:  0-UANIC 20050610120000\n"
                              "expires:  2031-06-10\n"
                              "changed:  EXAMPLE-MNT 20250101000000\n";
    // In this zone the created value is read after a handle and a space. The changed value after a
    // handle is not read and stays 0.
    WhoisResult r = AnalyzeWith(ua, dzLvivUa, reply).result;
    EXPECT_EQ(Iso(r.Created), "2005-06-10T00:00:00");
    EXPECT_EQ(Iso(r.PaidTill), "2031-06-10T00:00:00");
    EXPECT_EQ(r.Updated, 0); // "EXAMPLE-MNT 20250101000000" is not layout 1

    const std::string afterSpace = "mnt-by:   EXAMPLE-MNT\n"
                                   "created:  0-UANIC 20050610120000\n"
                                   "expires:  EXAMPLE-MNT 20310610000000\n"
                                   "changed:  EXAMPLE-MNT 00000000000000\n";
    // Here the expires value after a handle is read, while a value of zeros reads as no date.
    r = AnalyzeWith(ua, dzOdessaUa, afterSpace).result;
    EXPECT_EQ(Iso(r.Created), "2005-06-10T00:00:00");
    EXPECT_EQ(Iso(r.PaidTill), "2031-06-10T00:00:00");
    EXPECT_EQ(r.Updated, 0);

    const std::string crimea = "mnt-by:   EXAMPLE-MNT\n"
                               "created:  2005-06-10 12:00:00\n"
                               "expires:  EXAMPLE-MNT 20310610000000\n"
                               "changed:  EXAMPLE-MNT 20250101000000\n";
    // In this zone a plain created date keeps its time of day, and values after a handle are read
    // for both expires and changed.
    r = AnalyzeWith(ua, dzYaltaUa, crimea).result;
    EXPECT_EQ(Iso(r.Created), "2005-06-10T12:00:00");
    EXPECT_EQ(Iso(r.PaidTill), "2031-06-10T00:00:00");
    EXPECT_EQ(Iso(r.Updated), "2025-01-01T00:00:00");
}

TEST(SkReply, ValuesAfterTheKey) {
    // Values follow the key after spaces, only the first dns_name is kept, and Valid-date fills
    // Created because it is the created key.
    TWhoisServer sk = Record();
    sk.PersonKey = "Tech-name";
    sk.NServerKey = "dns_name";
    sk.CreatedKey = "Valid-date";
    const std::string reply = "Domain-name                   example.sk\n"
                              "Tech-name                     Example s.r.o.\n"
                              "dns_name                      ns1.example.sk\n"
                              "dns_name                      ns2.example.sk\n"
                              "Valid-date                    2031-01-02\n";
    const WhoisResult r = AnalyzeWith(sk, dzSk, reply).result;
    EXPECT_EQ(r.State, dsDelegated);
    EXPECT_EQ(r.Person, "Example s.r.o.");
    EXPECT_EQ(r.NServer, "ns1.example.sk");
    EXPECT_EQ(Iso(r.Created), "2031-01-02T00:00:00");
}

TEST(BeAndFamilyReplies, NameServerSection) {
    // The registrar name comes from its section's Name sub-line, and the name servers from their
    // own section.
    TWhoisServer be = Record();
    be.RegistrarKey = "Registrar:";
    be.NServerKey = "Nameservers:";
    be.EmailKey = "Email";
    const std::string reply = "Registered:  Mon Jan 1 2001\n\n"
                              "Registrar:\n\tName:\tExample BV\n\tWebsite:\texample.be\n\n"
                              "Nameservers:\n\tns1.example.be\n\tns2.example.be\n\n"
                              "Email: a@example.be\n";
    const WhoisResult r = AnalyzeWith(be, dzBe, reply).result;
    EXPECT_EQ(r.State, dsDelegated);
    EXPECT_EQ(r.Registrar, "Example BV");
    EXPECT_EQ(r.NServer, "ns1.example.be, ns2.example.be");
    EXPECT_EQ(r.Email, "a@example.be");
}

TEST(ComRegistryReply, TheCurrentFormatGivesTheSameFields) {
    // The current reply format gives the same fields. The registrar is the name line, not the
    // registrar's whois host.
    Analysis a = AnalyzeFile(dzCom, 7, "whois.verisign-grs.com/com_registered_current.txt");
    EXPECT_TRUE(a.understood);
    const WhoisResult& r = a.result;
    EXPECT_EQ(r.State, dsDelegated);
    EXPECT_EQ(r.Registrar, "Example Registrar, LLC") << "not the registrar's whois host";
    EXPECT_EQ(r.RegIanaId, 9999);
    EXPECT_EQ(r.RegDmnId, "1234567890_DOMAIN_COM-VRSN");
    EXPECT_EQ(Iso(r.Created), "2001-07-20T04:05:06");
    EXPECT_EQ(Iso(r.PaidTill), "2027-07-20T04:05:06");
    EXPECT_EQ(Iso(r.Updated), "2025-06-19T09:18:01");

    // Server 8 reading the same reply later than its expiry shows that the current format's expiry
    // key also sets the state.
    Analysis expired = AnalyzeFile(dzCom, 8, "whois.verisign-grs.com/com_registered_current.txt",
                                   {}, Day(2028, 1, 1));
    EXPECT_EQ(expired.result.State, dsNotRenewed) << "the current expiry key decides too";
}

} // namespace
} // namespace korv

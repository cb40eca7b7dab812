/*
 * Checks how field values are shown as text by type, the defaults of a new row, sort keys and
 * comparisons, the conversions of TValue, and the fixed whois field list. Display texts pass
 * through a global translator and dates through a global formatter. The tests that install either
 * one reset it with an empty function, so later tests see the English texts and the built-in date
 * format.
 */
#include "model/field_types.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "model/zones.h"
#include "text/date_format.h"
#include "text/strings.h"
#include "whois/whois_fields.h"

namespace korv {
namespace {

// Builds a TDateTime from calendar parts with zero milliseconds. Time parts default to midnight.
TDateTime date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return EncodeDateTime({year, month, day, hour, minute, second, 0});
}

struct DisplayCase {
    TFieldType type;
    int32_t value;
    std::string expected;
};

// Non-negative request codes show as numbers, and only listed negative codes have texts: -9 has
// one, while -10 shows the number. A state above the known range shows empty, while an unlisted
// negative one shows its number. Note that dsRegistered shows "Not delegated" and dsDelegated
// shows "Registered".
TEST(FieldDisplayText, CodesStatesAndNumbersByType) {
    const std::vector<DisplayCase> cases = {
        {ftRequestCode, 42, "42"},
        {ftRequestCode, 0, "0"},
        {ftRequestCode, rcNotRequested, ""},
        {ftRequestCode, rcErrNotAuthorized, "Not authorized"},
        {ftRequestCode, -9, "No server"},
        {ftRequestCode, -10, "-10"},
        {ftExBoolean, 0, "No"},
        {ftExBoolean, 1, "Yes"},
        {ftExBoolean, rcNotRequested, ""},
        {ftExBoolean, rcWait4Request, "?"},
        {ftExBoolean, 2, "2"},
        {ftDomainState, dsFree, "Free"},
        {ftDomainState, dsRegistered, "Not delegated"},
        {ftDomainState, dsDelegated, "Registered"},
        {ftDomainState, dsRegistering, "Sent for registration"},
        {ftDomainState, dsNotRenewed, "Not renewed"},
        {ftDomainState, dsRedemptionPeriod, "Redemption"},
        {ftDomainState, dsPendingDelete, "Pending del. (irrev.)"},
        {ftDomainState, dsUnavailable, "Unavailable"},
        {ftDomainState, 8, ""},
        {ftDomainState, rcNotAvail, "n/a"},
        {ftDomainState, rcRequested, "Waiting..."},
        {ftDomainState, rcNotRequested, ""},
        {ftDomainState, rcWait4Request, "?"},
        {ftDomainState, rcErrNotAccess, "No response"},
        {ftDomainState, rcErrBanned, "Ban"},
        {ftDomainState, rcErrNotRecogn, "Unrecognized"},
        {ftDomainState, rcErrNotAuthorized, "Not authorized"},
        {ftDomainState, -100, "-100"},
        {ftDomainZone, dzCom, "com"},
        {ftDomainZone, dzUnknown, ""},
        {ftDomainZone, 500, ""},
        {ftInteger, -3, "-3"},
        {ftServer, 10, "10"}, // a list names it after its scanner's host
        {ftServer, -1, ""},
        {ftDNSResult, 0, "Exist"},
        {ftDNSResult, 5, "Failure"},
        {ftDNSResult, 6, ""},
        {ftDNSResult, rcErrNotAccess, "No response"},
        {ftRequestResult, 0, "Success"},
        {ftRequestResult, 7, "Unrecognized API message"},
        {ftRequestResult, 8, "8"},
        {ftRequestResult, rcRequested, "Waiting..."},
        {ftPointer, 1234, ""},
        {ftUnknown, 5, ""},
    };
    for (const DisplayCase& c : cases)
        EXPECT_EQ(IntFieldDisplayText(c.type, c.value), c.expected)
            << "type " << c.type << " value " << c.value;
}

// A group value indexes the given name list. A value outside it on either side shows empty.
TEST(FieldDisplayText, GroupsByIndexIntoTheGivenNames) {
    const std::vector<std::string> groups = {"first", "second"};
    EXPECT_EQ(IntFieldDisplayText(ftGroups, 1, groups), "second");
    EXPECT_EQ(IntFieldDisplayText(ftGroups, 2, groups), "");
    EXPECT_EQ(IntFieldDisplayText(ftGroups, -1, groups), "");
}

// Reals print with at most 15 significant digits, so 1/3 gives fifteen 3s. A date-time exactly at
// midnight drops its time, and a zero date shows empty. A text value is read as a number for
// integer types, so "2" shows as a state.
TEST(FieldDisplayText, RealsDatesAndTexts) {
    EXPECT_EQ(FieldDisplayText(ftReal, TValue(0.1)), "0.1");
    EXPECT_EQ(FieldDisplayText(ftReal, TValue(1.0 / 3)), "0.333333333333333");
    EXPECT_EQ(FieldDisplayText(ftReal, TValue(0.0)), "0");
    EXPECT_EQ(FieldDisplayText(ftDate, TValue(date(2016, 3, 17, 4))), "2016-03-17");
    EXPECT_EQ(FieldDisplayText(ftDateTime, TValue(date(2016, 3, 17, 4))), "2016-03-17 04:00:00");
    EXPECT_EQ(FieldDisplayText(ftDateTime, TValue(date(2016, 3, 17))), "2016-03-17");
    EXPECT_EQ(FieldDisplayText(ftDateTime, TValue(0.0)), "");
    EXPECT_EQ(FieldDisplayText(ftDate, TValue(0.0)), "");
    // Not a calendar date (a damaged document): shown as the number, not hidden or garbled.
    EXPECT_EQ(FieldDisplayText(ftDateTime, TValue(1e300)), "1e+300");
    EXPECT_EQ(FieldDisplayText(ftString, TValue("text")), "text");
    EXPECT_EQ(FieldDisplayText(ftDomainState, TValue("2")), "Registered");
    EXPECT_EQ(FieldDisplayText(ftPointer, TValue(int64_t(99))), "");
}

TEST(FieldTypes, DefaultsOfANewRow) {
    const std::vector<std::pair<TFieldType, TValue>> cases = {
        {ftUnknown, TValue()},     {ftRequestCode, TValue(-3)}, {ftServer, TValue(-1)},
        {ftExBoolean, TValue(-3)}, {ftDomainState, TValue(-3)}, {ftDomainZone, TValue(203)},
        {ftInteger, TValue(0)},    {ftString, TValue("")},      {ftDate, TValue(0.0)},
        {ftDateTime, TValue(0.0)}, {ftGroups, TValue(-1)},      {ftPointer, TValue()},
        {ftDNSResult, TValue(-3)}, {ftReal, TValue(0.0)},       {ftRequestResult, TValue(-3)},
    };
    // Tying the table length to kFieldTypeCount makes a new field type fail here until its default
    // is listed.
    ASSERT_EQ(cases.size(), size_t(kFieldTypeCount));
    for (const auto& [type, expected] : cases)
        EXPECT_EQ(DefaultValue(type), expected) << type;
}

// RequestCodeText shows a negative code without text as its number, but a non-negative one as
// empty. A legend joins a description with the short text in quotes. Codes without a legend give
// an empty string.
TEST(FieldTypes, StateAndCodeTexts) {
    EXPECT_EQ(StateText(dsFree), "Free");
    EXPECT_EQ(StateText(rcErrBanned), "Ban");
    EXPECT_EQ(StateText(9), "");
    EXPECT_EQ(RequestCodeText(rcNotRequested), "");
    EXPECT_EQ(RequestCodeText(-42), "-42");
    EXPECT_EQ(RequestCodeText(3), "");
    EXPECT_EQ(RequestCodeLegend(rcNotAvail), "Information is not available - \"n/a\"");
    EXPECT_EQ(RequestCodeLegend(rcNotRequested), "Information not requested - \"\"");
    EXPECT_EQ(RequestCodeLegend(rcErrNotRecogn), "Unrecognized response - \"Unrecognized \"");
    EXPECT_EQ(RequestCodeLegend(rcErrNotAuthorized), "");
    EXPECT_EQ(RequestCodeLegend(0), "");
    EXPECT_EQ(DnsResultText(3), "DNS error");
    EXPECT_EQ(RequestResultText(5), "Incorrect username/password");
}

TEST(FieldTypes, TextsGoThroughTheTranslator) {
    // The translator is looked up by each text's code. An empty answer falls back to English, and
    // installing an empty function removes the translator.
    SetTranslator([](std::string_view code, std::string_view) -> std::string {
        if (code == "str_dsfree") return "Frei";
        if (code == "str_rcno") return "Nein";
        return {};
    });
    EXPECT_EQ(StateText(dsFree), "Frei");
    EXPECT_EQ(IntFieldDisplayText(ftExBoolean, 0), "Nein");
    EXPECT_EQ(StateText(dsDelegated), "Registered"); // untranslated: English stays
    SetTranslator({});
    EXPECT_EQ(StateText(dsFree), "Free");
}

TEST(FieldTypes, EveryTextHasAUniqueCode) {
    std::set<std::string_view> codes;
    // Walks every Str id below Count_, so a new text that lacks a "str_" code, an English text or
    // a code of its own fails here.
    for (int i = 0; i < int(Str::Count_); ++i) {
        const Str id = Str(i);
        EXPECT_TRUE(StrCode(id).starts_with("str_")) << StrCode(id);
        EXPECT_FALSE(StrEnglish(id).empty()) << StrCode(id);
        EXPECT_TRUE(codes.insert(StrCode(id)).second) << "duplicate " << StrCode(id);
    }
}

TEST(DateFormat, InstalledFormatterGetsTheTimeOnlyWhenItIsNotMidnight) {
    std::vector<bool> withTimeSeen;
    // FormatDateTime passes withTime only when the time of day is not midnight, while FormatDate
    // never passes it. Once the formatter is removed, the built-in format shows both date and
    // time.
    SetDateFormatter([&](TDateTime, bool withTime) {
        withTimeSeen.push_back(withTime);
        return std::string(withTime ? "date+time" : "date");
    });
    EXPECT_EQ(FormatDateTime(date(2020, 1, 2, 0, 0, 1)), "date+time");
    EXPECT_EQ(FormatDateTime(date(2020, 1, 2)), "date");
    EXPECT_EQ(FormatDate(date(2020, 1, 2, 13)), "date");
    EXPECT_EQ(FormatDate(0), ""); // "no date" never reaches the formatter
    EXPECT_EQ(withTimeSeen, (std::vector<bool>{true, false, false}));
    SetDateFormatter({});
    EXPECT_EQ(FormatDateTime(date(2020, 1, 2, 23, 59, 59)), "2020-01-02 23:59:59");
}

TEST(SortKeys, CodesFollowEveryStateAndExBooleanComparesTheLowByte) {
    // Ascending order of the keys: states and numbers first, then request codes.
    const std::vector<int32_t> ordered = {dsFree,         dsRegistered,       dsUnavailable,
                                          1000,           rcErrNotAuthorized, rcErrNotAccess,
                                          rcNotRequested, rcNotAvail};
    // Each adjacent pair is checked for all five types, so a type whose key mapping differs fails
    // here. The list also fixes the order among the request codes themselves.
    for (TFieldType type : {ftDomainState, ftRequestCode, ftInteger, ftRequestResult, ftServer})
        for (size_t i = 1; i < ordered.size(); ++i)
            EXPECT_LT(IntSortKey(type, ordered[i - 1]), IntSortKey(type, ordered[i]))
                << type << ": " << ordered[i - 1] << " before " << ordered[i];

    // For ftExBoolean, rcNotRequested still sorts after both 0 and 1.
    EXPECT_LT(IntSortKey(ftExBoolean, 0), IntSortKey(ftExBoolean, 1));
    EXPECT_LT(IntSortKey(ftExBoolean, 1), IntSortKey(ftExBoolean, rcNotRequested));
    // Only the low byte counts: 256 sorts like 0.
    EXPECT_EQ(IntSortKey(ftExBoolean, 256), IntSortKey(ftExBoolean, 0));
}

TEST(SortKeys, DatesCompareByDayDateTimesByValue) {
    const TDateTime morning = date(2016, 3, 17, 4), evening = date(2016, 3, 17, 22);
    // ftDate compares only the day, so 04:00 and 22:00 of one date are equal. ftDateTime and
    // ftReal compare whole values, and the result is -1, 0 or 1.
    EXPECT_EQ(CompareRealCells(ftDate, morning, evening), 0);
    EXPECT_EQ(CompareRealCells(ftDate, morning, date(2016, 3, 18)), -1);
    EXPECT_EQ(CompareRealCells(ftDateTime, morning, evening), -1);
    EXPECT_EQ(CompareRealCells(ftReal, 2.5, 2.5), 0);
    EXPECT_EQ(CompareRealCells(ftReal, 2.5, -1.0), 1);
}

TEST(TValueConversion, AsTheCallerAsks) {
    // Text must be a whole number apart from surrounding spaces, or it converts to 0. Reals round
    // half to even and saturate, as 1e300 gives INT64_MAX. An empty value gives 0 and empty text.
    EXPECT_EQ(TValue("42").toInt(), 42);
    EXPECT_EQ(TValue(" -7 ").toInt(), -7);
    EXPECT_EQ(TValue("12abc").toInt(), 0);
    EXPECT_EQ(TValue(2.5).toInt(), 2); // ties to even
    EXPECT_EQ(TValue(3.5).toInt(), 4);
    EXPECT_EQ(TValue(1e300).toInt(), INT64_MAX);
    EXPECT_EQ(TValue().toInt(), 0);
    EXPECT_DOUBLE_EQ(TValue("1.25").toFloat(), 1.25);
    EXPECT_DOUBLE_EQ(TValue(int64_t(3)).toFloat(), 3.0);
    EXPECT_EQ(TValue(int64_t(-5)).toText(), "-5");
    EXPECT_EQ(TValue(0.1).toText(), "0.1");
    EXPECT_EQ(TValue().toText(), "");
}

TEST(WhoisFieldSpecs, SixteenFieldsInTheirFixedOrder) {
    const std::vector<SourceFieldSpec> fieldSpecs = WhoisFieldSpecs();
    // The wf constants index this list, so its order must match them. Only Server, Proxy and
    // RequestTime are checked as hidden.
    ASSERT_EQ(fieldSpecs.size(), size_t(kWhoisFieldCount));
    const std::vector<std::string> names = {"State",     "Server",  "Proxy",        "RequestTime",
                                            "Verified",  "Person",  "Organization", "Email",
                                            "Registrar", "Created", "PaidTill",     "Freedate",
                                            "NServer",   "Updated", "RegDmnId",     "RegIanaId"};
    for (size_t i = 0; i < fieldSpecs.size(); ++i)
        EXPECT_EQ(fieldSpecs[i].name, names[i]);
    EXPECT_EQ(fieldSpecs[wfState].type, ftDomainState);
    EXPECT_EQ(fieldSpecs[wfState].caption, "Status");
    EXPECT_EQ(fieldSpecs[wfState].width, 100);
    EXPECT_FALSE(fieldSpecs[wfServer].visible);
    EXPECT_FALSE(fieldSpecs[wfProxy].visible);
    EXPECT_FALSE(fieldSpecs[wfRequestTime].visible);
    EXPECT_EQ(fieldSpecs[wfVerified].type, ftExBoolean);
    EXPECT_EQ(fieldSpecs[wfPaidTill].caption, "Expires");
    EXPECT_EQ(fieldSpecs[wfRegIanaId].type, ftRequestCode);

    // Captions keep their text (translated where shown); "Email" is the one without.
    EXPECT_EQ(fieldSpecs[wfPerson].captionText, Str::person);
    EXPECT_EQ(fieldSpecs[wfEmail].captionText, std::nullopt);
}

} // namespace
} // namespace korv

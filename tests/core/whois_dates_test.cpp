/*
 * Tests ParseWhoisDate for each layout code from 1 to 7, plus codes 0 and 8, which give no date.
 * Each case compares the FormatIsoDateTime text of the parsed day count against an expected
 * string, where an empty string means no date. Further checks fix the day-count origin and the
 * time fraction, and the month abbreviations MonthNumber accepts.
 */
#include <gtest/gtest.h>

#include "base/date_time.h"
#include "whois/whois_dates.h"

namespace korv {
namespace {

struct DateCase {
    const char* text;
    int code;
    const char* expected; // FormatIsoDateTime of the result, "" for no date
};

// Lets gtest name a failing case by its text and code instead of dumping the struct's bytes.
void PrintTo(const DateCase& c, std::ostream* os) {
    *os << '"' << c.text << "\" code " << c.code;
}

class ParseWhoisDateTest : public testing::TestWithParam<DateCase> {};

TEST_P(ParseWhoisDateTest, ReadsTheLayout) {
    const DateCase& c = GetParam();
    EXPECT_EQ(FormatIsoDateTime(ParseWhoisDate(c.text, c.code)), c.expected);
}

// Layout 1 is year, month and day separated by -, . or /, optionally followed by a time. Bad
// dates, bad times and dates too short give no date at all. A date with one-digit day gives
// nothing either.
INSTANTIATE_TEST_SUITE_P(
    Layout1, ParseWhoisDateTest,
    testing::Values(DateCase{"2015-03-17", 1, "2015-03-17T00:00:00"},
                    DateCase{"2015.03.17", 1, "2015-03-17T00:00:00"},
                    DateCase{"2000/10/03", 1, "2000-10-03T00:00:00"},
                    DateCase{"2015-03-17T12:34:56.000Z", 1, "2015-03-17T12:34:56"},
                    DateCase{"2015-03-17T12:34:56Z", 1, "2015-03-17T12:34:56"},
                    DateCase{"2002-10-30T17:44:41.0Z", 1, "2002-10-30T17:44:41"},
                    DateCase{"2004.03.04 00:41:43 MSK", 1, "2004-03-04T00:41:43"},
                    // Only as much of the time as converts, in order.
                    DateCase{"2015-03-17T12:3x", 1, "2015-03-17T12:00:00"},
                    DateCase{"2015-03-17 4:05:06", 1, "2015-03-17T00:00:00"},
                    DateCase{"2015-03-17T12", 1, "2015-03-17T00:00:00"}, // not longer than 13
                    DateCase{"2015-03-1", 1, ""},                        // too short
                    DateCase{"2015-02-30", 1, ""}, DateCase{"2015-13-01", 1, ""},
                    DateCase{"2015-03-17T25:00:00", 1, ""}, // impossible time
                    DateCase{"0000-00-00", 1, ""}, DateCase{"17-mar-2015", 1, ""}));

// Layouts 2 to 7 keep only the day and drop any time. Layout 3 ignores digits after the first
// eight. Layout 4 needs two-digit day and month. Layout 5 takes an English month abbreviation in
// any case. Layout 6 accepts a padded or unpadded one-digit day, while layout 7 rejects the
// unpadded one.
INSTANTIATE_TEST_SUITE_P(
    Layouts2To7, ParseWhoisDateTest,
    testing::Values(
        DateCase{"2015. 03. 17.", 2, "2015-03-17T00:00:00"}, DateCase{"2015. 02. 30.", 2, ""},
        DateCase{"20150317", 3, "2015-03-17T00:00:00"},
        DateCase{"20050610120000", 3, "2005-06-10T00:00:00"}, DateCase{"2015031", 3, ""},
        DateCase{"20151317", 3, ""}, DateCase{"17.03.2015", 4, "2015-03-17T00:00:00"},
        DateCase{"29.02.2016", 4, "2016-02-29T00:00:00"}, DateCase{"29.02.2015", 4, ""},
        DateCase{"17.3.2015", 4, ""}, DateCase{"17-mar-2015", 5, "2015-03-17T00:00:00"},
        DateCase{"17-MAR-2015", 5, "2015-03-17T00:00:00"},
        DateCase{"14-Feb-1999", 5, "1999-02-14T00:00:00"}, DateCase{"30-feb-2015", 5, ""},
        DateCase{"17-mrz-2015", 5, ""}, DateCase{"17-mar-201", 5, ""},
        DateCase{"Tue Mar 17 12:00:00 2015", 6, "2015-03-17T00:00:00"},
        DateCase{"Sun Mar  2 23:59:00 2031", 6, "2031-03-02T00:00:00"},
        DateCase{"Sun Mar 2 23:59:00 2031", 6, "2031-03-02T00:00:00"},
        DateCase{"Tue Mar 17 12:00:00 2015", 7, "2015-03-17T00:00:00"},
        DateCase{"Sun Mar 2 23:59:00 2031", 7, ""}, // "2 " is not a number
        DateCase{"Mon Feb 30 12:00:00 2015", 7, ""}, DateCase{"Mon Xyz 10 12:00:00 2015", 6, ""},
        DateCase{"2015-03-17", 8, ""}, DateCase{"2015-03-17", 0, ""}));

// The result counts days from 1899-12-30, so 1900-01-05 is 6 days on. Noon adds 0.5, and 500 ms
// adds 0.5/86400.
TEST(ParseWhoisDate, GivesDayCountsWithTheTimeAsFraction) {
    EXPECT_DOUBLE_EQ(ParseWhoisDate("1899-12-30", 1), 0.0);
    EXPECT_DOUBLE_EQ(ParseWhoisDate("1900-01-05", 1), 6.0);
    EXPECT_DOUBLE_EQ(ParseWhoisDate("2015-03-17T12:00:00", 1), *TryEncodeDate(2015, 3, 17) + 0.5);
    EXPECT_DOUBLE_EQ(ParseWhoisDate("2015-03-17T00:00:00.500", 1),
                     *TryEncodeDate(2015, 3, 17) + 0.5 / 86400);
}

// Only the twelve three-letter English abbreviations match, in any case. Shorter, longer,
// non-ASCII or empty text gives 0.
TEST(MonthNumber, KnowsTheTwelveAbbreviationsInAnyCase) {
    const char* months[] = {"jan", "Feb", "MAR", "apr", "may", "jun",
                            "jul", "aug", "sep", "oct", "nov", "dEc"};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(MonthNumber(months[i]), i + 1) << months[i];
    EXPECT_EQ(MonthNumber("ma"), 0);
    EXPECT_EQ(MonthNumber("marc"), 0);
    EXPECT_EQ(MonthNumber("mär"), 0);
    EXPECT_EQ(MonthNumber(""), 0);
}

} // namespace
} // namespace korv

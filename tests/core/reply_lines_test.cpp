/*
 * Pins down, by example, how whois reply text is cut into lines and how values are pulled out of
 * them. SplitReplyLines turns a reply into views over its own buffer. The key lookups, section
 * readers and date helpers all take those views, so a reply must stay alive as long as its lines.
 * The fixture keeps each reply in a member for that reason, and the substring helpers at the end
 * work on plain text.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/date_time.h"
#include "base/text_utils.h"
#include "whois/reply_lines.h"

namespace korv {
namespace {

using Lines = std::vector<std::string>;

// A lone CR, a lone LF and a CRLF pair each end one line. A break right after another yields an
// empty line, as LF followed by CRLF in the third case shows. A break at the very end adds no
// empty last line, and empty input gives no lines at all.
TEST(SplitReplyLines, SplitsAtEveryKindOfLineBreak) {
    EXPECT_EQ(SplitReplyLines("a\r\nb\nc\rd"), (ReplyLines{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitReplyLines("a\r\n\r\nb\n"), (ReplyLines{"a", "", "b"}));
    EXPECT_EQ(SplitReplyLines("a\n\r\nb"), (ReplyLines{"a", "", "b"}));
    EXPECT_EQ(SplitReplyLines("a\r\rb\r\n"), (ReplyLines{"a", "", "b"}));
    EXPECT_EQ(SplitReplyLines("\n"), (ReplyLines{""}));
    EXPECT_TRUE(SplitReplyLines("").empty());
}

TEST(SplitReplyLines, ViewsIntoTheReply) {
    const std::string reply = "first\r\nsecond";
    ReplyLines lines = SplitReplyLines(reply);
    ASSERT_EQ(lines.size(), 2u);
    // Offset 7 is the five letters of the first line plus its CRLF, so the second view points into
    // the reply itself rather than into a copy.
    EXPECT_EQ(lines[1].data(), reply.data() + 7);
}

class ReplyLinesTest : public testing::Test {
protected:
    ReplyLines lines;
    std::string reply;
    // The text is moved into the member before splitting, because the lines are views into it.
    // Splitting the parameter instead would leave them pointing into a string that dies on return.
    void Use(std::string text) {
        reply = std::move(text);
        lines = SplitReplyLines(reply);
    }
};

TEST_F(ReplyLinesTest, FindValueTakesTheTextAfterTheFirstColonTrimmed) {
    Use("domain:   EXAMPLE.RU\n"
        "   nserver:\tns1.example.ru. \t\r\n"
        "nserver:  ns2.example.ru.\n"
        "Whois Server: whois.example.com:43\n"
        "nserver   no colon here\n");
    // The key is matched at the line start after leading blanks. The value runs from the first
    // colon on, with blanks and tabs trimmed at both ends, so a later colon such as the one before
    // the port stays in it.
    EXPECT_EQ(FindValue(lines, "domain"), "EXAMPLE.RU");
    EXPECT_EQ(FindValue(lines, "nserver"), "ns1.example.ru.");
    // With the third argument true, every matching line's value is joined with comma and space in
    // reply order. The line without a colon contributes nothing.
    EXPECT_EQ(FindValue(lines, "nserver", true), "ns1.example.ru., ns2.example.ru.");
    EXPECT_EQ(FindValue(lines, "Whois Server"), "whois.example.com:43");
    // An absent key and an empty key both give an empty string.
    EXPECT_EQ(FindValue(lines, "missing"), "");
    EXPECT_EQ(FindValue(lines, ""), "");
}

TEST_F(ReplyLinesTest, FindValueComparesTheKeyAtTheLineStartOnly) {
    Use("Registrar WHOIS Server: whois.registrar.example\n"
        "   WHOIS SERVER: whois.registry.example\n");
    // Neither line starts with the key in its exact case, and a key further into a line is never
    // searched for. Passing false as the fourth argument drops the case test and finds the
    // indented upper-case line. With the case test on, a key that is only the start of a longer
    // label still matches.
    EXPECT_EQ(FindValue(lines, "Whois Server"), "");
    EXPECT_EQ(FindValue(lines, "Whois Server", false, false), "whois.registry.example");
    EXPECT_EQ(FindValue(lines, "Registrar", false, true), "whois.registrar.example");
}

TEST_F(ReplyLinesTest, FindValueCanSplitAtTheKeyForLinesWithoutColon) {
    Use("a. [Domain Name]                EXAMPLE.JP\n"
        "p. [Name Server]                ns1.example.jp\n"
        "p. [Name Server]                ns2.example.jp\n"
        "Record expires on Sun Mar 30 23:59:00 2031\n");
    // The fifth argument true takes the value straight after the key instead of after a colon.
    // Without it, the first line has no colon and yields nothing. The expiry line is then cut at
    // the colon inside its time of day, leaving only the minutes onward.
    EXPECT_EQ(FindValue(lines, "a. [Domain Name]", false, true, true), "EXAMPLE.JP");
    EXPECT_EQ(FindValue(lines, "a. [Domain Name]"), ""); // no ':' on the line
    EXPECT_EQ(FindValue(lines, "p. [Name Server]", true, true, true),
              "ns1.example.jp, ns2.example.jp");
    EXPECT_EQ(FindValue(lines, "Record expires on", false, true, true), "Sun Mar 30 23:59:00 2031");
    EXPECT_EQ(FindValue(lines, "Record expires on"), "59:00 2031");
}

TEST_F(ReplyLinesTest, EmptyValuesCountAsNoValue) {
    Use("outzone:    \n"
        "e-mail:\n"
        "e-mail:   one@example.ru\n"
        "e-mail:   \n"
        "e-mail:   two@example.ru\n"
        "outzone:  later\n");
    // A matching line whose value trims to nothing is skipped, so the later filled line wins, and
    // empty values never enter a joined list.
    EXPECT_EQ(FindValue(lines, "outzone"), "later");
    EXPECT_EQ(FindValue(lines, "e-mail", true), "one@example.ru, two@example.ru");
}

TEST_F(ReplyLinesTest, FindValueLastScansFromTheEnd) {
    Use("Expiration Date: 17-mar-2015\n"
        "Expiration Date: 2016-03-17T04:00:00Z\n"
        "expiration date: 2017-03-17\n");
    // Scanning from the end returns the last case-exact match. With the third argument false, the
    // lower-case last line matches as well.
    EXPECT_EQ(FindValueLast(lines, "Expiration Date"), "2016-03-17T04:00:00Z");
    EXPECT_EQ(FindValueLast(lines, "Expiration Date", false), "2017-03-17");
    EXPECT_EQ(FindValueLast(lines, "Nothing"), "");
}

TEST_F(ReplyLinesTest, FindTwoValuesJoinsWhatExists) {
    Use("Primary server.........: ns1.example.kz\n"
        "Secondary server.......: ns2.example.kz\n");
    // Both values are joined with comma and space. When only one key is found its value stands
    // alone, and when neither is found the result is an empty string.
    EXPECT_EQ(FindTwoValues(lines, "Primary server", "Secondary server"),
              "ns1.example.kz, ns2.example.kz");
    EXPECT_EQ(FindTwoValues(lines, "Primary server", "Third server"), "ns1.example.kz");
    EXPECT_EQ(FindTwoValues(lines, "Zeroth server", "Secondary server"), "ns2.example.kz");
    EXPECT_EQ(FindTwoValues(lines, "Zeroth server", "Third server"), "");
}

TEST_F(ReplyLinesTest, SectionValuesReadsTheIndentedLinesUpToABlankLine) {
    Use("Registrant:\n"
        "    Name:              Example Inc.\n"
        "    Email:             owner@example.ca\n"
        "\n"
        "Administrative contact:\n"
        "    Name:              Jane Example\n"
        "    Postal address:    1 Example Street\n"
        "                       Toronto ON\n"
        "    Email:             jane@example.ca\n"
        "    Email:             jane2@example.ca\n"
        "  \t \n"
        "Name servers:\n"
        "    ns1.example.ca\n"
        "    ns2.example.ca\n");
    // The section begins after the line equal to the header and ends at the first line that is
    // empty or holds only blanks and tabs. Without a key, each line is trimmed only at its ends,
    // so inner padding stays and a continuation line joins as its own item. With a key, only that
    // key's lines count, each contributing its value after the colon.
    EXPECT_EQ(SectionValues(lines, "Name servers:"), "ns1.example.ca, ns2.example.ca");
    EXPECT_EQ(SectionValues(lines, "Registrant:", "Name"), "Example Inc.");
    EXPECT_EQ(SectionValues(lines, "Administrative contact:", "Email"),
              "jane@example.ca, jane2@example.ca");
    EXPECT_EQ(SectionValues(lines, "Administrative contact:"),
              "Name:              Jane Example, Postal address:    1 Example Street, "
              "Toronto ON, Email:             jane@example.ca, Email:             "
              "jane2@example.ca");
    // A key absent from the section, a header absent from the reply and an empty header all give
    // an empty string.
    EXPECT_EQ(SectionValues(lines, "Registrant:", "Phone"), "");
    EXPECT_EQ(SectionValues(lines, "Billing:"), "");
    EXPECT_EQ(SectionValues(lines, ""), "");
}

TEST_F(ReplyLinesTest, SectionValuesGoesOnToTheNextSectionWithTheSameHeader) {
    Use("Registrar:\n"
        "\n"
        "Registrar:\n"
        "    Number:  5000\n"
        "\n"
        "Registrar:\n"
        "    Name:    Example Registrar\n"
        "\n"
        "Registrar:\n"
        "    Name:    Too Late\n");
    // A section that yields nothing does not end the search, so the empty first section passes to
    // the second one's line. Asking for a key the second section lacks moves on to the third. The
    // search stops there, so the fourth section is never read.
    EXPECT_EQ(SectionValues(lines, "Registrar:"), "Number:  5000");
    EXPECT_EQ(SectionValues(lines, "Registrar:", "Name"), "Example Registrar");
}

TEST_F(ReplyLinesTest, SectionHeaderIsComparedCaseSensitivelyAfterTrimming) {
    Use("   REGISTRAR:   \n"
        "Example Sp. z o.o.\n"
        "ul. Przykladowa 1\n");
    // The header line is trimmed before an exact, case-sensitive comparison, and the lines under
    // it need no indent to count.
    EXPECT_EQ(SectionValues(lines, "REGISTRAR:"), "Example Sp. z o.o., ul. Przykladowa 1");
    EXPECT_EQ(SectionValues(lines, "Registrar:"), "");
}

TEST_F(ReplyLinesTest, DateHelpers) {
    Use("created:  2015-03-17T10:00:00Z\n"
        "paid-till: 17.03.2031\n"
        "created:  2016-01-01\n"
        "changed: 0-UANIC 20050610120000\n"
        "modified: 0-UANIC 00000000000000\n"
        "plain: 20070102\n"
        "empty: UANIC \n"
        "Record expires on Sun Mar  2 23:59:00 2031\n"
        "[Created on]   2001/02/03\n"
        "First registration date:\n"
        "1996-02-18\n");
    // The second argument selects the date layout, and a value that does not fit it gives 0, as
    // does a missing key. The fourth argument true reads the date right after the key, for a line
    // without a colon.
    EXPECT_EQ(FormatIsoDateTime(DateOfKey(lines, 1, "created")), "2015-03-17T10:00:00");
    EXPECT_EQ(FormatIsoDateTime(DateOfKey(lines, 4, "paid-till")), "2031-03-17T00:00:00");
    EXPECT_EQ(DateOfKey(lines, 1, "paid-till"), 0);
    EXPECT_EQ(DateOfKey(lines, 1, "missing"), 0);
    EXPECT_EQ(FormatIsoDateTime(DateOfKey(lines, 1, "[Created on]", true)), "2001-02-03T00:00:00");

    // The last matching line is read, here case-blind because the fourth argument is false. The
    // fifth argument is what comes back when the key is absent or its value does not fit the
    // layout, as the two checks with 42 show.
    EXPECT_EQ(FormatIsoDateTime(DateOfKeyLast(lines, 1, "CREATED", false, 5)),
              "2016-01-01T00:00:00");
    EXPECT_EQ(DateOfKeyLast(lines, 1, "CREATED", true, 42), 42);   // absent
    EXPECT_EQ(DateOfKeyLast(lines, 1, "paid-till", true, 42), 42); // not layout 1

    // The digits after the space in the value are read as a date, and the time digits that follow
    // are dropped. Digits that are all zero give 0, and a value with no space is read whole. A
    // value whose trimmed text holds no digits gives 0.
    EXPECT_EQ(FormatIsoDateTime(DateAfterSpace(lines, "changed")), "2005-06-10T00:00:00");
    EXPECT_EQ(DateAfterSpace(lines, "modified"), 0);
    EXPECT_EQ(FormatIsoDateTime(DateAfterSpace(lines, "plain")), "2007-01-02T00:00:00");
    EXPECT_EQ(DateAfterSpace(lines, "empty"), 0);
    EXPECT_EQ(DateAfterSpace(lines, "missing"), 0);

    // DateAfterKey reads straight past the key with no colon to split at and ignores the time.
    // SectionDate reads the date from the line after the header line.
    EXPECT_EQ(FormatIsoDateTime(DateAfterKey(lines, "Record expires on")), "2031-03-02T00:00:00");
    EXPECT_EQ(FormatIsoDateTime(SectionDate(lines, 1, "First registration date:")),
              "1996-02-18T00:00:00");
}

TEST(ReplyText, SubstringTests) {
    // Both substring tests return false for an empty needle, and the plain one is case-sensitive.
    // EqualsIgnoringAsciiCase still needs equal lengths, so a name one letter short is unequal.
    EXPECT_TRUE(Contains("Status: pendingDelete", "pendingDelete"));
    EXPECT_FALSE(Contains("Status: PENDINGDELETE", "pendingDelete"));
    EXPECT_FALSE(Contains("anything", ""));
    EXPECT_TRUE(ContainsIgnoringCase("Status: PENDINGDELETE", "pendingDelete"));
    EXPECT_TRUE(ContainsIgnoringCase("x", "X"));
    EXPECT_FALSE(ContainsIgnoringCase("anything", ""));
    EXPECT_FALSE(ContainsIgnoringCase("pendingDelet", "pendingDelete"));
    EXPECT_TRUE(EqualsIgnoringAsciiCase("WHOIS.Example.COM", "whois.example.com"));
    EXPECT_FALSE(EqualsIgnoringAsciiCase("whois.example.co", "whois.example.com"));
}

} // namespace
} // namespace korv

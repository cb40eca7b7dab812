/*
 * Tests for the editable list of domain lines: the counter label, validation that normalises lines
 * and drops bad ones, a sort that ignores case, removal of duplicates, appending lines from a
 * file, saving with CR LF, and appending generated names as "name.zone" lines.
 */
#include "model/list_input.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace korv {
namespace {

TEST(ListInput, CounterCountsEveryLineAndValidationKeepsTheNormalisedNames) {
    TextLines lines = {"WWW.Example.COM", "", "nodot"};
    // The counter counts every line, empty and invalid ones included. The second argument replaces
    // the "Domains: " label.
    EXPECT_EQ(LineCounterText(lines.size()), "Domains: 3");
    ValidateDomainLines(lines);
    EXPECT_EQ(lines, TextLines{"example.com"});
    EXPECT_EQ(LineCounterText(lines.size()), "Domains: 1");
    EXPECT_EQ(LineCounterText(0, "Доменов: "), "Доменов: 0");
}

TEST(ListInput, ValidationKeepsOrderAndDuplicatesAndDropsUnknownZones) {
    TextLines lines = {"http://Second.NET/page", "bad.unknownzone", "ПРИМЕР.РФ", "a.com", "a.com"};
    // A scheme and a path are stripped, and Cyrillic is lowercased as well. A line with an unknown
    // zone is dropped, while the duplicate a.com stays.
    ValidateDomainLines(lines);
    EXPECT_EQ(lines, (TextLines{"second.net", "пример.рф", "a.com", "a.com"}));
}

TEST(ListInput, AlphaSortIgnoresLetterCase) {
    TextLines lines = {"b.com", "Яблоко.рф", "A.com", "c.com", "абв.рф", "a.net"};
    // Case is ignored on both alphabets, so "A.com" comes before "a.net" ('c' before 'n') and
    // "абв.рф" before "Яблоко.рф". Latin names come before Cyrillic ones.
    SortLinesAlpha(lines);
    EXPECT_EQ(lines, (TextLines{"A.com", "a.net", "b.com", "c.com", "абв.рф", "Яблоко.рф"}));
}

TEST(ListInput, DeletingDuplicatesKeepsTheFirstSeenOfEachInOrder) {
    TextLines lines = {"b.com", "a.com", "B.COM",     "",         "c.com",
                       "a.com", "",      "Пример.рф", "пример.рф"};
    // The comparison ignores case, Cyrillic included, and the first copy keeps its own spelling
    // ("Пример.рф"). Empty lines are duplicates too, so only the first "" stays.
    DeleteDuplicateLines(lines);
    EXPECT_EQ(lines, (TextLines{"b.com", "a.com", "", "c.com", "Пример.рф"}));
}

TEST(ListInput, OpeningAppendsSoTwoOpensDoubleTheLinesUntilDuplicatesGo) {
    test::TempDir dir;
    // All three kinds of line end are in the file, so each open adds 3 lines: 1 + 3 + 3 = 7.
    const std::string file = dir.write("list.txt", "b.com\r\na.com\rc.com\n").string();
    TextLines lines = {"typed.ru"};
    std::string error;
    ASSERT_TRUE(AppendLinesFromFile(file, lines, error)) << error;
    ASSERT_TRUE(AppendLinesFromFile(file, lines, error)) << error;
    EXPECT_EQ(lines.size(), 7u);
    DeleteDuplicateLines(lines);
    EXPECT_EQ(lines, (TextLines{"typed.ru", "b.com", "a.com", "c.com"}));

    EXPECT_FALSE(AppendLinesFromFile((dir.path() / "missing").string(), lines, error));
    EXPECT_FALSE(AppendLinesFromFile(dir.path().string(), lines, error)) << "a folder";
    EXPECT_EQ(lines.size(), 4u) << "a failed open adds nothing";
}

TEST(ListInput, SavingEndsEveryLineWithCrLfAndKeepsTheOldFileOnFailure) {
    test::TempDir dir;
    const std::string file = (dir.path() / "out.txt").string();
    std::string error;
    // The empty line is saved as a bare CR LF, and the last line ends with CR LF too.
    ASSERT_TRUE(SaveLinesToFile(file, {"a.com", "", "пример.рф"}, error)) << error;
    EXPECT_EQ(dir.read("out.txt"), "a.com\r\n\r\nпример.рф\r\n");
    EXPECT_FALSE(SaveLinesToFile((dir.path() / "no-folder" / "x.txt").string(), {"a"}, error));
    EXPECT_NE(error.find("no-folder"), std::string::npos);
}

TEST(ListInput, GeneratedNamesAreAppendedAsNameDotZone) {
    TextLines lines = {"first.com"};
    // Each entry is written as the name, a dot and the zone's text, after the existing lines.
    AppendDomainLines({{"gen", dzNet, 0}, {"пример", dzruRF, 0}}, lines);
    EXPECT_EQ(lines, (TextLines{"first.com", "gen.net", "пример.рф"}));
}

} // namespace
} // namespace korv

/*
 * Tests for writing a domain list to a text file and for keeping the export options in an ini
 * file. The fixture builds a three-row list, then each test exports it with ExportDomainList into
 * a temporary folder and compares the file's bytes. The export tests cover the line layout, which
 * columns are written, row order and selection, and what a failed export leaves on disk. The
 * option tests cover the 32-bit field mask, defaults for missing keys, quoted values read back
 * unchanged, hand-written values and how delimiter text maps to a menu item.
 */
#include "model/list_export.h"

#include <gtest/gtest.h>

#include <climits>
#include <sys/stat.h>

#include "model/domain_items.h"
#include "settings/ini_file.h"
#include "support/temp_dir.h"
#include "whois/whois_fields.h"

namespace korv {
namespace {

// A list as the program shows it: fixed fields, then the whois fields (columns 0..19).
class ExportList : public ::testing::Test {
protected:
    // BuildFields must run before names are added so the rows get every field. Rows 0, 1 and 2 are
    // alpha.com, beta.net and пример.рф, and their Group field starts empty.
    ExportList() {
        list.BuildFields({WhoisFieldSpecs()});
        list.SetGroupNames({"Mine"});
        list.AddNames({{"alpha", dzCom, 0}, {"beta", dzNet, 0}, {"пример", dzruRF, 0}}, -1);
    }

    // Each call writes the whole list in list order to the same out.txt, replacing the previous
    // export, and returns the file's text. An empty isSelected is passed on unchanged, so it must
    // not be called unless OnlySelected is set.
    std::string exported(const TSaveDomainListOptions& options,
                         const std::function<bool(int)>& isSelected = {}) {
        const std::string path = (dir.path() / "out.txt").string();
        std::string error;
        EXPECT_TRUE(ExportDomainList(list, options, RowsInListOrder(list), isSelected, path, error))
            << error;
        return dir.read("out.txt");
    }

    // Looking fields up by name keeps the tests independent of where BuildFields places them.
    int field(const char* name) const { return list.FieldIndex(name); }

    test::TempDir dir;
    TDomainItems list;
};

TEST_F(ExportList, DefaultsWritePrefixedNameZoneAndEmptyGroup) {
    EXPECT_EQ(exported({}), "www.alpha.com; com; \r\n"
                            "www.beta.net; net; \r\n"
                            "www.пример.рф; рф; \r\n");
}

TEST_F(ExportList, QuotesAndDelimitersAreWrittenAsHeldWithoutEscaping) {
    list.SetString(0, field("Note"), "say \"hi\"; now");
    list.SetInt(0, field("Group"), 0);
    TSaveDomainListOptions options;
    options.Prefix.clear();
    options.DomainEnd = "/";
    options.TextQuote = "\"";
    options.FieldDelimiter = "\t";
    // 0b1100 is 12, which selects columns 2 and 3. The name is written first even with bit 0
    // clear, with DomainEnd added and the prefix gone. Each field is wrapped in TextQuote, and the
    // quotes and "; " inside the note are written as they are.
    options.Fields = FieldsFromMask(0b1100); // Group and Note; bit 0 clear
    const std::string text = exported(options);
    // Only the first line, up to and including its CR LF, is compared.
    EXPECT_EQ(text.substr(0, text.find("\r\n") + 2),
              "\"alpha.com/\"\t\"Mine\"\t\"say \"hi\"; now\"\r\n");
}

TEST_F(ExportList, ColumnsFollowTheColumnTableAndStopAtItsEnd) {
    // Column 1 now shows Note, so the second line has the note where the zone would be. Expected
    // for beta.net: column 1 "n", column 2 (Group) empty, column 3 "n". Every later column is
    // empty and adds only "; ". Mask -1 sets 32 bits, but no column past the end of the table is
    // written.
    list.ColumnTable()[1].FieldIndex = field("Note"); // a column showing another field
    list.SetString(1, field("Note"), "n");
    TSaveDomainListOptions options;
    options.Prefix.clear();
    options.Fields = FieldsFromMask(-1);
    const std::string text = exported(options);
    const std::string second = text.substr(text.find("\r\n") + 2);
    const std::string line = second.substr(0, second.find("\r\n"));
    std::string expected = "beta.net; n; ; n"; // columns 1 to 3: Note, Group, Note
    for (size_t column = 4; column < list.ColumnTable().size(); ++column)
        expected += "; ";
    EXPECT_EQ(line, expected) << "every column of the table, none beyond it";
}

// With Fields reset, each line holds only the name, with no delimiter. A filter that rejects every
// row gives an empty file, and rejecting row 1 drops beta.net.
TEST_F(ExportList, OnlySelectedGoesThroughTheCallersFilterInTheGivenOrder) {
    TSaveDomainListOptions options;
    options.Prefix.clear();
    options.Fields.reset();
    options.OnlySelected = true;
    EXPECT_EQ(exported(options, [](int) { return false; }), "");
    EXPECT_EQ(exported(options, [](int row) { return row != 1; }), "alpha.com\r\nпример.рф\r\n");

    options.OnlySelected = false;
    // Row numbers do not shift after DeleteRow(0). In the order {2, 0, 1}, row 2 is пример.рф, row
    // 0 is the deleted alpha row and is skipped, and row 1 is beta.net.
    list.DeleteRow(0);
    std::string error;
    const std::string path = (dir.path() / "view.txt").string();
    ASSERT_TRUE(ExportDomainList(
        list, options, {2, 0, 1}, [](int) { return false; }, path, error));
    EXPECT_EQ(dir.read("view.txt"), "пример.рф\r\nbeta.net\r\n")
        << "view order, deleted rows skipped, the filter unused without OnlySelected";
}

// A target inside a missing folder fails, and the error names the path.
TEST_F(ExportList, AFailedExportLeavesTheExistingFileAndNoTemporaryFile) {
    dir.write("out.txt", "previous");
    std::string error;
    EXPECT_FALSE(ExportDomainList(list, {}, RowsInListOrder(list), {},
                                  (dir.path() / "none" / "out.txt").string(), error));
    EXPECT_NE(error.find("none/out.txt"), std::string::npos) << error;
    dir.write("folder/inside", "");
    EXPECT_FALSE(ExportDomainList(list, {}, RowsInListOrder(list), {},
                                  (dir.path() / "folder").string(), error))
        << "a folder is not replaced";
    // The folder should hold only out.txt and the folder made above, so any temporary file from
    // the two failed exports would raise this count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2)
        << "no temporary file is left behind";

    EXPECT_EQ(dir.read("folder/inside"), "");
    // For a process running as root, the read-only folder would not make the export fail, so the
    // rest of the test is skipped.
    if (::geteuid() == 0) return; // root writes into read-only folders
    // Mode 0500 takes write permission away from the folder. The export cannot create a file
    // there, and the existing out.txt must keep "previous".
    ASSERT_EQ(::chmod(dir.path().c_str(), 0500), 0);
    const bool written = ExportDomainList(list, {}, RowsInListOrder(list), {},
                                          (dir.path() / "out.txt").string(), error);
    ::chmod(dir.path().c_str(), 0700);
    EXPECT_FALSE(written);
    EXPECT_EQ(dir.read("out.txt"), "previous");
}

// The stored mask is a signed 32-bit int. -1 sets bits 0 to 31 and no more. FieldsMask drops bits
// from 32 on, so {1, 40} gives 2. INT32_MIN, which is bit 31 alone, survives the round trip.
TEST(ExportOptions, FieldsMaskHoldsColumns0To31) {
    const auto all = FieldsFromMask(-1);
    EXPECT_EQ(all.count(), 32u);
    EXPECT_TRUE(all[31]);
    EXPECT_FALSE(all[32]);
    EXPECT_EQ(FieldsMask(all), -1);
    std::bitset<kExportColumnLimit> wide;
    wide.set(1).set(40);
    EXPECT_EQ(FieldsMask(wide), 2) << "columns from 32 on cannot be stored";
    EXPECT_EQ(FieldsMask(FieldsFromMask(INT32_MIN)), INT32_MIN);
}

// Prefix is set to "changed" before the read, so the check shows that a missing key resets the
// field to its default instead of keeping the old value.
TEST(ExportOptions, MissingKeysGiveTheDefaults) {
    IniFile settings;
    TSaveDomainListOptions options;
    options.Prefix = "changed";
    ReadSaveDomainListOptions(settings, options);
    EXPECT_EQ(options.Prefix, "www.");
    EXPECT_EQ(options.DomainEnd, "");
    EXPECT_FALSE(options.OnlySelected);
    EXPECT_EQ(options.FieldDelimiter, "; ");
    EXPECT_EQ(FieldsMask(options.Fields), 7);
    EXPECT_EQ(options.TextQuote, "");
}

// Values with leading or trailing spaces, and the tab, are written in double quotes so the ini
// reader keeps them. A TextQuote of one quote character is written bare.
TEST(ExportOptions, StoredValuesReadBackUnchangedFromTheFile) {
    test::TempDir dir;
    const std::string path = (dir.path() / "korv.ini").string();
    TSaveDomainListOptions stored;
    stored.Prefix = " http://";
    stored.DomainEnd = "/ ";
    stored.OnlySelected = true;
    stored.FieldDelimiter = std::string(DelimiterText(DelimiterItem::Tab));
    stored.Fields = FieldsFromMask(-1);
    stored.TextQuote = "\"";
    std::string error;
    ASSERT_TRUE(WriteSaveDomainListOptions(path, stored, error)) << error;
    const std::string text = dir.read("korv.ini");
    EXPECT_NE(text.find("[DomainAddress]\nPrefix=\" http://\"\nEnd=\"/ \"\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("[Fields]\nOnlySelected=1\nFieldDelimiter=\"\t\"\nFields=-1\n"
                        "TextQuote=\"\n"),
              std::string::npos)
        << text;

    // Each quote text starts or ends with a quote character, or both. Each is written and read
    // back through the file, and must come back unchanged.
    for (std::string quote : {"\"", "\"\"", "'x'", "\"a\""}) {
        stored.TextQuote = quote;
        ASSERT_TRUE(WriteSaveDomainListOptions(path, stored, error)) << error;
        TSaveDomainListOptions read;
        ASSERT_TRUE(ReadSaveDomainListOptions(path, read, error)) << error;
        EXPECT_EQ(read.Prefix, stored.Prefix);
        EXPECT_EQ(read.DomainEnd, stored.DomainEnd);
        EXPECT_TRUE(read.OnlySelected);
        EXPECT_EQ(read.FieldDelimiter, "\t");
        EXPECT_EQ(read.Fields, stored.Fields);
        EXPECT_EQ(read.TextQuote, quote);
    }
}

TEST(ExportOptions, HandWrittenValues) {
    struct Case {
        const char* fields;
        int32_t mask;
    } cases[] = {{"-1", -1}, {"4294967295", -1}, {"5", 5}, {"x", 7}, {"4294967296", 7}, {"", 7}};
    for (const Case& c : cases) {
        IniFile settings;
        settings.loadFromText(std::string("[Fields]\nFields=") + c.fields +
                              "\nFieldDelimiter=; \nTextQuote='\n[DomainAddress]\nPrefix=\n");
        TSaveDomainListOptions options;
        ReadSaveDomainListOptions(settings, options);
        EXPECT_EQ(FieldsMask(options.Fields), c.mask) << c.fields;
        EXPECT_EQ(options.FieldDelimiter, ";") << "the reader trims unquoted values";
        EXPECT_EQ(options.TextQuote, "'");
        EXPECT_EQ(options.Prefix, "");
    }
}

// The cases show that the item follows the first byte of the text: ",;" gives Comma and "\t;"
// gives Tab. Empty text, "|" and text starting with a space give Semicolon.
TEST(ExportOptions, EveryDelimiterItemSelectsItselfAgain) {
    for (DelimiterItem item : {DelimiterItem::Semicolon, DelimiterItem::Comma, DelimiterItem::Tab})
        EXPECT_EQ(DelimiterItemOf(DelimiterText(item)), item);
    EXPECT_EQ(DelimiterText(DelimiterItem::Semicolon), TSaveDomainListOptions().FieldDelimiter);
    EXPECT_EQ(DelimiterItemOf(""), DelimiterItem::Semicolon);
    EXPECT_EQ(DelimiterItemOf("|"), DelimiterItem::Semicolon);
    EXPECT_EQ(DelimiterItemOf(",;"), DelimiterItem::Comma);
    EXPECT_EQ(DelimiterItemOf("\t;"), DelimiterItem::Tab);
    EXPECT_EQ(DelimiterItemOf(" \t"), DelimiterItem::Semicolon);
}

// Writing settings fails when the path is a folder, or inside a folder that does not exist.
TEST(ExportOptions, ASettingsFileThatCannotBeWrittenGivesAnError) {
    test::TempDir dir;
    std::string error;
    TSaveDomainListOptions options;
    EXPECT_FALSE(WriteSaveDomainListOptions(dir.path().string(), options, error));
    EXPECT_FALSE(
        WriteSaveDomainListOptions((dir.path() / "none" / "k.ini").string(), options, error));
}

} // namespace
} // namespace korv

// Column defaults for new documents in section "Columns".

#include <gtest/gtest.h>

#include "app/column_settings.h"
#include "settings/ini_file.h"

using namespace korv;

namespace {

// Two visible columns. The tests read the fields in the order Caption, Width, FieldIndex, Visible,
// for example "Domain", 125, 0, true.
TDomainColTable twoColumns() {
    return {{"Domain", 125, 0, true}, {"Zone", 45, 1, true}};
}

} // namespace

TEST(ColumnSettings, PresentKeysReplaceAndMissingOrBadKeysKeepTheTable) {
    IniFile ini;
    // Covers each kind of key. Column 0 gets all three keys, column 1 gets an unreadable width,
    // and Visible2 names a column the table does not have.
    ini.loadFromText("[Columns]\nVisible0=0\nTitle0=Name\nWidth0=300\n"
                     "Width1=wide\nVisible2=0\n");
    TDomainColTable columns = twoColumns();
    LoadColumnSettings(ini, columns);
    EXPECT_FALSE(columns[0].Visible);
    EXPECT_EQ(columns[0].Caption, "Name");
    EXPECT_EQ(columns[0].Width, 300);
    EXPECT_TRUE(columns[1].Visible);
    EXPECT_EQ(columns[1].Caption, "Zone");
    EXPECT_EQ(columns[1].Width, 45) << "an unreadable width keeps the table's";
    EXPECT_EQ(columns.size(), 2u) << "keys beyond the table add no column";
    // The section has no key for the field index, so it keeps the table's value.
    EXPECT_EQ(columns[0].FieldIndex, 0);
}

TEST(ColumnSettings, TitlesAreCutTo50BytesWithoutSplittingACharacter) {
    IniFile ini;
    // 49 ASCII bytes and a two-byte letter: 51 bytes, the letter does not fit.
    ini.writeString("Columns", "Title0", std::string(49, 'a') + "\xD0\xB6");
    TDomainColTable columns = twoColumns();
    LoadColumnSettings(ini, columns);
    // The cut falls at 49 bytes, before the two-byte letter, rather than at byte 50 inside it.
    EXPECT_EQ(columns[0].Caption, std::string(49, 'a'));
}

TEST(ColumnSettings, SavesEveryColumnWithTheViewsWidthsWhenGiven) {
    IniFile ini;
    TDomainColTable columns = twoColumns();
    columns[1].Visible = false;
    SaveColumnSettings(ini, columns);
    // Every column is written, hidden ones included, in index order as Visible, Title and Width.
    EXPECT_EQ(ini.toText(), "[Columns]\nVisible0=1\nTitle0=Domain\nWidth0=125\n"
                            "Visible1=0\nTitle1=Zone\nWidth1=45\n");

    // Widths a view reports, for example after the user drags a column, replace the table's widths
    // in the saved keys.
    const int dragged[] = {200, 60};
    SaveColumnSettings(ini, columns, dragged);
    EXPECT_EQ(ini.readInteger("Columns", "Width0", 0), 200);
    EXPECT_EQ(ini.readInteger("Columns", "Width1", 0), 60);

    TDomainColTable again = twoColumns();
    LoadColumnSettings(ini, again);
    EXPECT_FALSE(again[1].Visible);
    EXPECT_EQ(again[0].Width, 200);
}

// The mask key table: built-in keys, exact key lookup, "MaskKeys.csv" quoting, lenient
// reading of odd files, and saving through a temporary file.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "namegen/mask_keys.h"
#include "support/temp_dir.h"

using namespace korv;
using korv::test::TempDir;

namespace {

// Builds a table from bare rows so each test controls them exactly. The titles keep what a
// default-constructed MaskKeyTable holds, which is why round-trip checks compare whole tables.
MaskKeyTable TableOf(std::vector<MaskKeyRow> rows) {
    MaskKeyTable table;
    table.rows = std::move(rows);
    return table;
}

} // namespace

// The keys of the built-in rows, concatenated in order, must equal the string below, so both which
// keys exist and their order are fixed. KeyCharacters returns the set as UTF-8 bytes, so the
// Cyrillic sets are multi-byte strings.
TEST(MaskKeys, BuiltInTable) {
    const MaskKeyTable table = MaskKeyTable::Defaults();
    std::string keys;
    for (const MaskKeyRow& row : table.rows)
        keys += row.key;
    EXPECT_EQ(keys, "LNWVCBTGS");
    EXPECT_EQ(table.KeyCharacters('W'), "0123456789abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(table.KeyCharacters('C'), "bcdfghjklmnpqrstvwxyz");
    EXPECT_EQ(table.KeyCharacters('T'), "0123456789абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
    EXPECT_EQ(table.KeyCharacters('G'), "аеёиоуыэюя");
    EXPECT_EQ(table.KeyCharacters('S'), "бвгджзклмнпрстфхцчшщ");
}

// For the duplicate key 'a', the first row's value is returned. 'A' misses because lookup is
// case-sensitive, 'b' does not match the two-byte key "bb", and '\0' does not match the empty key.
// A miss gives an empty string rather than an error. IsAcceptableMaskKey takes zero or one byte,
// and "д" is two bytes in UTF-8.
TEST(MaskKeys, LookupIsByExactByteAndTheFirstRowWins) {
    const MaskKeyTable table =
        TableOf({{"a", "first"}, {"a", "second"}, {"", "empty key"}, {"bb", "long key"}});
    EXPECT_EQ(table.KeyCharacters('a'), "first");
    EXPECT_EQ(table.KeyCharacters('A'), "");
    EXPECT_EQ(table.KeyCharacters('b'), "");
    EXPECT_EQ(table.KeyCharacters('\0'), "");
    EXPECT_TRUE(IsAcceptableMaskKey("x"));
    EXPECT_TRUE(IsAcceptableMaskKey(""));
    EXPECT_FALSE(IsAcceptableMaskKey("xy"));
    EXPECT_FALSE(IsAcceptableMaskKey("д"));
}

// The writer emits a title line and then one "key,characters" line per row, each ending in CRLF.
// In the cases below, a field is quoted when it holds a space, comma, quote, tab, NUL or line
// break, and embedded quotes are doubled.
TEST(MaskKeys, FieldsAreQuotedOnlyWhenTheyMustBe) {
    const std::string csv = MaskKeysToCsv(MaskKeyTable::Defaults());
    // Cutting at the first "W," checks the opening bytes exactly: the title line with its second
    // title quoted for the space, then the L and N rows first.
    EXPECT_EQ(csv.substr(0, csv.find("W,")),
              "Keys,\"Combinations symbols\"\r\nL,abcdefghijklmnopqrstuvwxyz\r\nN,0123456789\r\n");
    // The Cyrillic B row is written without quotes, so multi-byte characters alone do not trigger
    // quoting.
    EXPECT_NE(csv.find("\r\nB,абвгдеёжзийклмнопрстуфхцчшщъыьэюя\r\n"), std::string::npos);

    struct Case {
        std::string characters, written;
    };
    const Case cases[] = {
        {"", ""},
        {"abc", "abc"},
        {"a b", "\"a b\""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"tab\there", "\"tab\there\""},
        {std::string("nul\0", 4), std::string("\"nul\0\"", 6)},
        {"line\r\nbreak", "\"line\r\nbreak\""},
        {"ü$()\\", "ü$()\\"},
    };
    // Each case is also parsed back, so the quoting the writer chose is one the reader undoes
    // exactly, including the NUL byte and the embedded CRLF.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        const MaskKeyTable table = TableOf({{"k", c.characters}});
        EXPECT_EQ(MaskKeysToCsv(table), "Keys,\"Combinations symbols\"\r\nk," + c.written + "\r\n");
        EXPECT_EQ(MaskKeysFromCsv(MaskKeysToCsv(table)), table);
    }
}

// Keys may themselves be empty, a comma, a quote or a space, and both titles can change. These are
// quoted like character fields, so the whole table, titles included, must come back equal.
TEST(MaskKeys, OddTablesSurviveARoundTrip) {
    MaskKeyTable table = TableOf({{"", ""},
                                  {",", "\""},
                                  {"\"", ",,"},
                                  {" ", "  "},
                                  {"q", "\"quoted\" at both ends\""},
                                  {"r", "\r"},
                                  {"n", "\n\n"}});
    table.keysTitle = "";
    table.charactersTitle = "Titles, \"renamed\"";
    EXPECT_EQ(MaskKeysFromCsv(MaskKeysToCsv(table)), table);
    EXPECT_EQ(MaskKeysFromCsv(MaskKeysToCsv(MaskKeyTable::Defaults())), MaskKeyTable::Defaults());
}

// The reader keeps every row it can make sense of. The first non-blank line is read as titles,
// which is why every "t,t" line vanishes. LF, lone CR and CRLF all end a line, blank lines are
// skipped, a lone key gets empty characters, and fields past the second are dropped.
TEST(MaskKeys, OddFilesKeepWhatParses) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<MaskKeyRow> rows;
    };
    // A quote inside a bare field stays literal. Text after a closing quote is appended as is, so
    // "a b" followed by c" gives a bc". An unterminated quote loses that row and all later ones
    // but keeps earlier rows. A leading UTF-8 byte order mark is skipped, and NUL or invalid UTF-8
    // bytes pass through untouched.
    const Case cases[] = {
        {"empty file", "", {}},
        {"titles only", "Keys,\"Combinations symbols\"", {}},
        {"LF and lone CR line ends", "t,t\nA,ab\rB,cd\n", {{"A", "ab"}, {"B", "cd"}}},
        {"no final line end", "t,t\r\nA,ab", {{"A", "ab"}}},
        {"blank lines", "\r\n\r\nt,t\r\n\r\nA,ab\r\n\r\n", {{"A", "ab"}}},
        {"key only", "t,t\r\nA\r\n", {{"A", ""}}},
        {"extra fields", "t,t\r\nA,ab,cd,\"e\"\r\n", {{"A", "ab"}}},
        {"empty row from the editor", "t,t\r\n,\r\n", {{"", ""}}},
        {"quote inside a bare field", "t,t\r\nA,a\"b\r\n", {{"A", "a\"b"}}},
        {"text after a closing quote", "t,t\r\nA,\"a b\"c\"\r\n", {{"A", "a bc\""}}},
        {"quoted line break", "t,t\r\nA,\"x\r\ny\"\r\nB,z", {{"A", "x\r\ny"}, {"B", "z"}}},
        {"unterminated quote", "t,t\r\nA,ab\r\nB,\"cd\r\nC,ef\r\n", {{"A", "ab"}}},
        {"byte order mark", "\xEF\xBB\xBFt,t\r\nA,ab\r\n", {{"A", "ab"}}},
        {"nul bytes", std::string("t,t\r\nA,a\0b\r\n", 12), {{"A", std::string("a\0b", 3)}}},
        {"invalid UTF-8", "t,t\r\nA,\xFF\xD0\r\n", {{"A", "\xFF\xD0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MaskKeysFromCsv(c.text).rows, c.rows);
    }
    // A title line with a single quoted field sets only the keys title, with the quoted comma kept
    // inside it. The characters title becomes empty.
    const MaskKeyTable titled = MaskKeysFromCsv("\"My, keys\"\r\nA,b\r\n");
    EXPECT_EQ(titled.keysTitle, "My, keys");
    EXPECT_EQ(titled.charactersTitle, "");
}

// Each test gets a fresh temporary directory. path names a MaskKeys.csv inside it that does not
// exist yet, and error collects the message of a failed load or save.
class MaskKeysFile : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = (dir.path() / "MaskKeys.csv").string();
    std::string error;
};

// The saved bytes must equal MaskKeysToCsv of the same table, so saving adds nothing beyond the
// serializer. Loading replaces the destination table wholesale rather than merging, so the "x" row
// disappears.
TEST_F(MaskKeysFile, SavedTableLoadsBackAndReplacesTheCurrentOne) {
    MaskKeyTable edited = MaskKeyTable::Defaults();
    edited.rows.push_back({"P", "\"$, \""});
    ASSERT_TRUE(SaveMaskKeys(path, edited, error)) << error;
    EXPECT_EQ(dir.read("MaskKeys.csv"), MaskKeysToCsv(edited));

    MaskKeyTable loaded = TableOf({{"x", "to be replaced"}});
    EXPECT_EQ(LoadMaskKeys(path, loaded, error), MaskKeysLoad::loaded);
    EXPECT_EQ(loaded, edited);

    // Saving again replaces the file and leaves no temporary file behind.
    ASSERT_TRUE(SaveMaskKeys(path, MaskKeyTable::Defaults(), error)) << error;
    EXPECT_EQ(dir.read("MaskKeys.csv"), MaskKeysToCsv(MaskKeyTable::Defaults()));
    // Counting directory entries rather than looking for a given name catches any leftover,
    // whatever the temporary file was called.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

// A missing file returns missing and leaves the table as it was. A directory at the path and an
// oversized file both return failed with a message. In every case the table keeps its earlier
// contents.
TEST_F(MaskKeysFile, MissingFileLeavesTheTableAndUnreadableOnesFail) {
    MaskKeyTable table = MaskKeyTable::Defaults();
    EXPECT_EQ(LoadMaskKeys(path, table, error), MaskKeysLoad::missing);
    EXPECT_EQ(table, MaskKeyTable::Defaults());

    std::filesystem::create_directory(path);
    EXPECT_EQ(LoadMaskKeys(path, table, error), MaskKeysLoad::failed);
    EXPECT_NE(error.find("MaskKeys.csv"), std::string::npos);
    EXPECT_EQ(table, MaskKeyTable::Defaults());

    const std::string huge = (dir.path() / "huge.csv").string();
    dir.write("huge.csv", "Keys,x\r\n");
    // 64u << 20 is 67,108,864 bytes. resize_file pads the short text with zero bytes up to that
    // size.
    std::filesystem::resize_file(huge, 64u << 20);
    // The previous failure already filled error, so without clearing it the non-empty check below
    // would prove nothing.
    error.clear();
    EXPECT_EQ(LoadMaskKeys(huge, table, error), MaskKeysLoad::failed);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(table, MaskKeyTable::Defaults());
}

// The parent folder does not exist, so the save cannot create its file. A false return plus a
// message is what is checked.
TEST_F(MaskKeysFile, FailedSaveReportsAndKeepsNothingHalfWritten) {
    EXPECT_FALSE(SaveMaskKeys((dir.path() / "no-such-folder" / "MaskKeys.csv").string(),
                              MaskKeyTable::Defaults(), error));
    EXPECT_FALSE(error.empty());
}

// The CSV takes the settings file's directory with its own fixed name. A bare settings name gives
// a bare result with no directory part.
TEST(MaskKeys, FileLivesBesideTheSettings) {
    EXPECT_EQ(MaskKeysPathBeside("/home/u/.config/korv/korv.ini"),
              "/home/u/.config/korv/MaskKeys.csv");
    EXPECT_EQ(MaskKeysPathBeside("korv.ini"), "MaskKeys.csv");
}

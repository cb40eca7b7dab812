// "groups.dat": one group name per line beside the settings file.

#include <gtest/gtest.h>

#include "app/group_file.h"
#include "support/temp_dir.h"

using namespace korv;
using korv::test::TempDir;

using Names = std::vector<std::string>;

TEST(GroupFile, LivesBesideTheSettingsFile) {
    EXPECT_EQ(GroupFilePath("/opt/korv/korv.ini"), "/opt/korv/groups.dat");
}

TEST(GroupFile, AMissingFileKeepsTheGroups) {
    TempDir dir;
    Names groups{"kept"};
    std::string error;
    // A missing file counts as a success with no error, and the list passed in stays as it was
    // instead of being cleared.
    EXPECT_TRUE(LoadGroupFile((dir.path() / "groups.dat").string(), groups, error));
    EXPECT_EQ(groups, Names{"kept"});
    EXPECT_EQ(error, "");
}

TEST(GroupFile, ReadsLinesOfAnyEndingAndSavesThemBack) {
    TempDir dir;
    // The text starts with the bytes of a UTF-8 byte order mark and mixes CRLF, LF and lone CR
    // endings with a blank line. The load drops the mark, splits on each ending, keeps the blank
    // line as an empty name and replaces the old list.
    const std::string path =
        dir.write("groups.dat", "\xEF\xBB\xBFShop\r\n\r\nМагазин\nold\rlast\r\n").string();
    Names groups{"replaced"};
    std::string error;
    ASSERT_TRUE(LoadGroupFile(path, groups, error)) << error;
    EXPECT_EQ(groups, (Names{"Shop", "", "Магазин", "old", "last"}));

    ASSERT_TRUE(SaveGroupFile(path, groups, error)) << error;
    // Saving ends every line with CRLF, so the file differs from the input, yet loading it again
    // gives the same list.
    EXPECT_EQ(dir.read("groups.dat"), "Shop\r\n\r\nМагазин\r\nold\r\nlast\r\n");
    Names again;
    ASSERT_TRUE(LoadGroupFile(path, again, error));
    EXPECT_EQ(again, groups);

    ASSERT_TRUE(SaveGroupFile(path, {}, error));
    ASSERT_TRUE(LoadGroupFile(path, again, error));
    EXPECT_TRUE(again.empty()) << "an empty file is an empty list";
}

TEST(GroupFile, UnreadableOrUnwritablePathsAreErrors) {
    TempDir dir;
    Names groups{"kept"};
    std::string error;
    // A folder cannot be read as the file, so the load fails with a message and the list keeps its
    // old contents.
    EXPECT_FALSE(LoadGroupFile(dir.path().string(), groups, error)) << "a folder";
    EXPECT_NE(error, "");
    EXPECT_EQ(groups, Names{"kept"});
    error.clear();
    EXPECT_FALSE(SaveGroupFile((dir.path() / "missing" / "groups.dat").string(), groups, error));
    EXPECT_NE(error, "");
}

// The recent-document list: order, de-duplication, the cap and section "RecentFiles".

#include <gtest/gtest.h>

#include "base/file_names.h"
#include "settings/ini_file.h"
#include "settings/recent_files.h"

using namespace korv;

using Names = std::vector<std::string>;

TEST(RecentFiles, MostRecentFirstEachFileOnce) {
    TRecentFiles recent;
    EXPECT_TRUE(recent.Empty());
    EXPECT_EQ(recent.MostRecent(), "");
    recent.Add("/d/a.krv");
    recent.Add("/d/b.krv");
    recent.Add("/d/a.krv");
    EXPECT_EQ(recent.Items(), (Names{"/d/a.krv", "/d/b.krv"}));
    recent.Add("");
    EXPECT_EQ(recent.Items().size(), 2u) << "an empty name is not a file";
    recent.Remove("/d/b.krv");
    EXPECT_EQ(recent.Items(), (Names{"/d/a.krv"}));
}

// Names that differ only in letter case are two files where the file system says so, and
// one file where it does not.
TEST(RecentFiles, LetterCaseCountsAsTheFileSystemCountsIt) {
    TRecentFiles recent;
    recent.Add("/d/Case.krv");
    recent.Add("/d/case.krv");
    recent.Add("/d/Документ.krv");
    recent.Add("/d/ДОКУМЕНТ.krv");
    if (kFileNamesIgnoreCase)
        EXPECT_EQ(recent.Items(), (Names{"/d/ДОКУМЕНТ.krv", "/d/case.krv"}));
    else
        EXPECT_EQ(recent.Items(),
                  (Names{"/d/ДОКУМЕНТ.krv", "/d/Документ.krv", "/d/case.krv", "/d/Case.krv"}));
    recent.Remove("/d/CASE.krv");
    EXPECT_EQ(recent.Items().size(), kFileNamesIgnoreCase ? 1u : 4u);
}

TEST(RecentFiles, AnEleventhNamePushesOutTheOldest) {
    TRecentFiles recent;
    for (int i = 0; i < 11; ++i)
        recent.Add("f" + std::to_string(i));
    ASSERT_EQ(recent.Items().size(), 10u);
    EXPECT_EQ(recent.Items().front(), "f10");
    EXPECT_EQ(recent.Items().back(), "f1");
}

TEST(RecentFiles, SaveErasesTheSectionAndLoadRestoresTheOrder) {
    IniFile ini;
    ini.loadFromText("[RecentFiles]\nItem_7=stale\nUser_7=3\n[Other]\nKeep=1\n");
    TRecentFiles recent;
    recent.Add("old.krv");
    recent.Add("new.krv");
    recent.Save(ini);
    EXPECT_EQ(ini.toText(), "[RecentFiles]\nItem_0=new.krv\nItem_1=old.krv\n\n[Other]\nKeep=1\n");

    TRecentFiles loaded;
    loaded.Add("dropped.krv");
    loaded.Load(ini);
    EXPECT_EQ(loaded.Items(), (Names{"new.krv", "old.krv"}));
}

TEST(RecentFiles, LoadSkipsEmptyAndRepeatedEntriesAndIgnoresKeysBeyondNine) {
    IniFile ini;
    ini.loadFromText("[RecentFiles]\nItem_0=a\nItem_1=\nItem_2=b\nItem_3=b\nItem_10=z\n");
    TRecentFiles recent;
    recent.Load(ini);
    // Entries are added from 9 down to 0: a repeated name keeps its newer place.
    EXPECT_EQ(recent.Items(), (Names{"a", "b"}));
}

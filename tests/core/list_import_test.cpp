#include <gtest/gtest.h>

#include "model/list_import.h"
#include "support/temp_dir.h"

using namespace korv;

TEST(ListImport, SplitsEveryKindOfLineEnd) {
    EXPECT_EQ(SplitTextLines("a\r\nb\nc\rd"), (std::vector<std::string_view>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitTextLines("a\n\nb\r\n"), (std::vector<std::string_view>{"a", "", "b"}));
    EXPECT_TRUE(SplitTextLines("").empty());
}

TEST(ListImport, CutsAtACommaFromTheFourthByteOn) {
    EXPECT_EQ(ImportedLineText("example.com,Registered,2020"), "example.com");
    EXPECT_EQ(ImportedLineText("abc,def.com"), "abc");
    EXPECT_EQ(ImportedLineText("ab,cd.com"), "ab,cd.com") << "comma at position 3";
    EXPECT_EQ(ImportedLineText(",x.com"), ",x.com");
}

TEST(ListImport, KeepsTheNamesThatParseInLineOrder) {
    const TDomainArray names =
        ImportDomainListText("Example.COM,1,2\r\nno-dot\r\n\r\nпример.рф\nwww.second.ru;\n");
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].Name, "example");
    EXPECT_EQ(names[0].Zone, dzCom);
    EXPECT_EQ(names[1].Name, "пример");
    EXPECT_EQ(names[1].Zone, dzruRF);
    EXPECT_EQ(names[2].Name, "second");
}

TEST(ListImport, ReportsAFileThatCannotBeRead) {
    korv::test::TempDir dir;
    TDomainArray names;
    std::string error;
    EXPECT_FALSE(ImportDomainListFile((dir.path() / "missing.txt").string(), names, error));
    EXPECT_NE(error.find("missing.txt"), std::string::npos);
    EXPECT_FALSE(ImportDomainListFile(dir.path().string(), names, error)) << "a folder";
    const auto file = dir.write("list.txt", "a.com\nb.net\n");
    ASSERT_TRUE(ImportDomainListFile(file.string(), names, error));
    EXPECT_EQ(names.size(), 2u);
}

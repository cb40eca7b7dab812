#include "base/compact_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korv {
namespace {

TEST(CompactText, HeapAndArenaCellsHoldTheirTextsAndTellTheirOwner) {
    EXPECT_EQ(NewCompactText(""), nullptr);
    FreeCompactText(nullptr);

    const CompactText owned = NewCompactText("owned");
    EXPECT_FALSE(IsArenaText(owned));
    EXPECT_EQ(CompactTextView(owned), "owned");
    FreeCompactText(owned);

    CompactTextArena arena;
    EXPECT_EQ(arena.Add(""), nullptr);
    // Enough texts of every small length, and ones larger than a block, to fill several
    // blocks and land on both parities of the next free byte.
    std::vector<std::string> texts;
    for (int i = 0; i < 20000; ++i)
        texts.push_back(std::string(size_t(1 + i % 37), char('a' + i % 26)));
    texts.push_back(std::string(size_t(5) << 20, 'x'));
    texts.push_back("after the large one");
    std::vector<CompactText> cells;
    for (const std::string& text : texts)
        cells.push_back(arena.Add(text));
    for (size_t i = 0; i < texts.size(); ++i) {
        ASSERT_TRUE(IsArenaText(cells[i])) << i;
        ASSERT_EQ(CompactTextView(cells[i]), texts[i]) << i;
        FreeCompactText(cells[i]); // belongs to the arena: left alone
    }
    EXPECT_EQ(CompactTextView(cells[0]), texts[0]);

    arena.Release();
    EXPECT_EQ(CompactTextView(arena.Add("reused")), "reused");
}

} // namespace
} // namespace korv

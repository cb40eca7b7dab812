// Mask expansion: the documented examples, a literal model of the expansion rules to compare
// against, 64-bit counts that saturate, and the word limit on masks of astronomical size.

#include <atomic>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "namegen/mask_generator.h"

using namespace korv;

namespace {

using Words = std::vector<std::string>;

// Fourth argument false: words are made, not only counted. The limit defaults to kMaskWordLimit.
Words Expand(std::string_view pattern, std::size_t limit = kMaskWordLimit,
             const MaskKeyTable& keys = MaskKeyTable::Defaults()) {
    Words words;
    ExpandMask(keys, pattern, words, false, limit);
    return words;
}

// Defaults plus keys that probe the edges: "$" for back-references made by a key, two-,
// three- and four-byte characters, a broken UTF-8 byte, a defined key without characters,
// an empty key and one too long to be a key.
MaskKeyTable ProbeKeys() {
    MaskKeyTable keys = MaskKeyTable::Defaults();
    keys.rows.push_back({"D", "$"});
    keys.rows.push_back({"E", "é€𝄞"});
    keys.rows.push_back({"X", "\xD0q"});
    keys.rows.push_back({"Z", ""});
    keys.rows.push_back({"", "should never match"});
    keys.rows.push_back({"QQ", "should never match"});
    // The first "N" row comes from Defaults, so a lookup must take the first row with a matching
    // key for this row to stay unused.
    keys.rows.push_back({"N", "shadowed by the first N"});
    return keys;
}

// The expansion rules written out as plainly as possible, building every list in full.
namespace model {

// The length of a UTF-8 character comes from its lead byte. A sequence cut off by the end of the
// text, or followed by a byte that is not 10xxxxxx, becomes a one-byte character. Example: in
// "\xD0q" the lead byte asks for 2 bytes, but 'q' & 0xC0 is 0x40, so "\xD0" and "q" come out as
// two characters.
std::vector<std::string> Characters(std::string_view text) {
    std::vector<std::string> characters;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (i + n > text.size()) n = 1;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) n = 1;
        characters.emplace_back(text.substr(i, n));
        i += n;
    }
    return characters;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search goes on after the inserted text, so a replacement that contains `from` is not
    // replaced again.
    for (std::size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size())
        text.replace(pos, from.size(), to);
    return text;
}

// Each backslash followed by a byte takes that key's characters, and the literal before it goes
// into every word. An undefined key multiplies the count by 0 but leaves the words holding just
// the literal. A lone final backslash stays literal. The do-while gives empty text one empty word.
// Example "ab\\Vx": 5 words "ab"+vowel, then "x" appended.
Words Segment(const MaskKeyTable& keys, const std::string& text, std::uint64_t& count) {
    Words words{""};
    count = 1;
    std::size_t pos = 0;
    do {
        const std::size_t backslash = text.find('\\', pos);
        std::string literal;
        std::vector<std::string> characters;
        if (backslash != std::string::npos && backslash + 1 < text.size()) {
            literal = text.substr(pos, backslash - pos);
            characters = Characters(keys.KeyCharacters(text[backslash + 1]));
            count *= characters.size();
            pos = backslash + 2;
        } else {
            literal = text.substr(pos);
            pos = text.size();
        }
        Words next;
        for (const std::string& w : words) {
            if (characters.empty()) next.push_back(w + literal);
            for (const std::string& c : characters)
                next.push_back(w + literal + c);
        }
        words = std::move(next);
    } while (pos < text.size());
    return words;
}

// The group runs from the first '(' to the first ')' after it, so in "((\\V)x)" the group is
// "(\\V". The text before it is a plain segment, and its group numbers start again from 1. The
// rest is expanded with number k, and each "$k" in it is replaced by the group's word. "$1" also
// matches inside "$12", so "(\\V)$12$11" gives "a2a1".
Words Mask(const MaskKeyTable& keys, const std::string& p, std::size_t n, std::uint64_t& count) {
    const std::size_t open = p.find('(');
    const std::size_t close = open == std::string::npos ? open : p.find(')', open + 1);
    if (close == std::string::npos) return Segment(keys, p, count);
    const std::size_t k = n + 1;
    std::uint64_t countA = 0, countB = 0, countC = 0;
    const Words a = Segment(keys, p.substr(0, open), countA);
    const Words b = Mask(keys, p.substr(open + 1, close - open - 1), 0, countB);
    const Words c = Mask(keys, p.substr(close + 1), k, countC);
    // Plain unsigned products: the model is only used on patterns whose counts fit.
    count = countA * countB * countC;
    Words words;
    for (const std::string& x : a)
        for (const std::string& y : b)
            for (const std::string& z : c)
                words.push_back(x + y + ReplaceAll(z, "$" + std::to_string(k), y));
    return words;
}

} // namespace model

} // namespace

TEST(MaskGenerator, DocumentedExamples) {
    EXPECT_EQ(Expand("ab\\Vx"), (Words{"abax", "abex", "abix", "abox", "abux"}));
    EXPECT_EQ(Expand("(\\V)x$1"), (Words{"axa", "exe", "ixi", "oxo", "uxu"}));
    // An undefined key (keys are case-sensitive) adds no character and makes the count 0.
    EXPECT_EQ(Expand("\\l"), Words{""});
    EXPECT_EQ(Expand("a\\lb"), Words{"ab"});
    // A trailing backslash and an unclosed '(' stay as text, and each mask gives one word.
    EXPECT_EQ(Expand("a\\"), Words{"a\\"});
    EXPECT_EQ(Expand("a(b"), Words{"a(b"});
    EXPECT_EQ(Expand(""), Words{""});

    const MaskKeyTable keys = MaskKeyTable::Defaults();
    EXPECT_EQ(CountCombinations(keys, "ab\\Vx"), 5u);
    EXPECT_EQ(CountCombinations(keys, "(\\V)x$1"), 5u);
    EXPECT_EQ(CountCombinations(keys, "\\l"), 0u);
    EXPECT_EQ(CountCombinations(keys, "a(b"), 1u);
    EXPECT_EQ(CountCombinations(keys, ""), 1u);
}

TEST(MaskGenerator, TwoDigitKeysCountUpInOrderAndTheExamplesAreTheFirstTen) {
    const Words all = Expand("\\N\\N");
    ASSERT_EQ(all.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(all[i], std::to_string(i / 10) + std::to_string(i % 10));
    EXPECT_EQ(CountCombinations(MaskKeyTable::Defaults(), "\\N\\N"), 100u);
    EXPECT_EQ(Expand("\\N\\N", 10), Words(all.begin(), all.begin() + 10));
}

TEST(MaskGenerator, TwoGroupsRepeatTheirWordsInEveryCombination) {
    const Words words = Expand("(\\V)(\\N)$1$2");
    ASSERT_EQ(words.size(), 50u);
    EXPECT_EQ(words.front(), "a0a0");
    // The first group varies slowest: index 11 = 1*10 + 1 gives the second vowel and the digit 1.
    EXPECT_EQ(words[11], "e1e1");
    EXPECT_EQ(words.back(), "u9u9");
    for (const std::string& w : words)
        EXPECT_EQ(w.substr(0, 2), w.substr(2)) << w;
}

// Every case is compared with the plain model, in full and cut to several limits.
TEST(MaskGenerator, MatchesTheExpansionRulesOnMalformedAndNestedMasks) {
    const MaskKeyTable keys = ProbeKeys();
    // clang-format off
    const char* const patterns[] = {
        "\\N\\N", "ab\\Vx", "(\\V)x$1", "(\\V)(\\N)$1$2", "\\l", "\\l\\V", "a\\", "a(b", "",
        ")a(", "a)b(c", "()", "()$1", "((\\V)x)$1", "$1(\\V)$1", "(\\V$1)$1",
        "(\\V)$2(\\N)$1$2", "(\\V)$12$11", "(a)(b)(c)$3$2$1", "(\\N)\\D1", "(\\N)(\\D)1$2",
        "\\\\N", "(\\E)-$1", "\\X\\V", "\\Z\\N", "\\N\\Q", "(\\V)(\\V)(\\V)$3$2$1",
        "x(\\C)y(\\N\\V)z", "(\\B)\\G$1", "\\", "(\\)", "(\\", "(\\V\\)$1", "$$1(a)$$1",
    };
    // clang-format on
    for (const char* pattern : patterns) {
        SCOPED_TRACE(pattern);
        std::uint64_t count = 0;
        // Starting the model at group number 0 makes the first group $1, as ExpandMask does by
        // default.
        const Words expected = model::Mask(keys, pattern, 0, count);
        Words words;
        EXPECT_EQ(ExpandMask(keys, pattern, words), count);
        EXPECT_EQ(words, expected);
        EXPECT_EQ(CountCombinations(keys, pattern), count);
        // Each limit, 0 included, must give a prefix of the full list, so the order of the words
        // cannot depend on the limit.
        for (std::size_t limit : {0u, 1u, 3u, 7u, 10u}) {
            Words cut;
            ExpandMask(keys, pattern, cut, false, limit);
            const std::size_t n = std::min(limit, expected.size());
            EXPECT_EQ(cut, Words(expected.begin(), expected.begin() + n)) << "limit " << limit;
        }
    }
}

TEST(MaskGenerator, SegmentsTreatParenthesesAndReferencesAsText) {
    const MaskKeyTable keys = MaskKeyTable::Defaults();
    Words words;
    // The return value is the full count of 10, though only 3 words are written.
    EXPECT_EQ(ExpandSegment(keys, "(\\N)$1", words, false, 3), 10u);
    EXPECT_EQ(words, (Words{"(0)$1", "(1)$1", "(2)$1"}));
}

TEST(MaskGenerator, GroupNumbersContinueFromTheCallersNumber) {
    Words words;
    // The last argument 1 makes the first group number 2, so "$2" is replaced and "$1" stays as
    // text.
    ExpandMask(MaskKeyTable::Defaults(), "(a)$1$2", words, false, kMaskWordLimit, 1);
    EXPECT_EQ(words, Words{"a$1a"});
}

TEST(MaskGenerator, KeysAreWholeUtf8Characters) {
    const MaskKeyTable keys = ProbeKeys();
    EXPECT_EQ(Expand("\\E", 10, keys), (Words{"é", "€", "𝄞"}));
    // \B has 33 characters, and the limit of 2 stops after the first two.
    EXPECT_EQ(CountCombinations(keys, "\\B"), 33u);
    EXPECT_EQ(Expand("\\B", 2, keys), (Words{"а", "б"}));
    // A key written as a multi-byte character is never defined and vanishes whole.
    EXPECT_EQ(Expand("x\\дy", 10, keys), Words{"xy"});
    EXPECT_EQ(CountCombinations(keys, "x\\дy"), 0u);
    // A stray byte in the characters is a character of its own.
    EXPECT_EQ(Expand("\\X", 10, keys), (Words{"\xD0", "q"}));
}

TEST(MaskGenerator, WordsAreAppendedAndCountingLeavesTheListAlone) {
    const MaskKeyTable keys = MaskKeyTable::Defaults();
    Words words{"kept"};
    // With counting only (true), the list is left as it was. Expansion afterwards appends after
    // "kept".
    EXPECT_EQ(ExpandMask(keys, "\\V", words, true), 5u);
    EXPECT_EQ(words, Words{"kept"});
    ExpandMask(keys, "\\V", words, false, 2);
    EXPECT_EQ(words, (Words{"kept", "a", "e"}));
}

TEST(MaskGenerator, CountsAre64BitAndSaturate) {
    const MaskKeyTable keys = MaskKeyTable::Defaults();
    std::string twelve, thirteen;
    for (int i = 0; i < 12; ++i)
        twelve += "\\W";
    thirteen = twelve + "\\W";
    // 36^12 still fits in 64 bits. 36^13 does not, and neither does a 12-key group times 12 more
    // keys, so both report kMaskCountSaturated.
    EXPECT_EQ(CountCombinations(keys, twelve), 4738381338321616896u); // 36^12
    EXPECT_EQ(CountCombinations(keys, thirteen), kMaskCountSaturated);
    EXPECT_EQ(CountCombinations(keys, "(" + twelve + ")" + twelve), kMaskCountSaturated);
    // However large the rest, an undefined key anywhere makes the count 0.
    EXPECT_EQ(CountCombinations(keys, thirteen + thirteen + "\\l"), 0u);
    EXPECT_EQ(CountCombinations(keys, "(\\l)" + thirteen + thirteen), 0u);
}

TEST(MaskGenerator, NoExpansionHoldsMoreThanTheLimit) {
    const MaskKeyTable keys = MaskKeyTable::Defaults();
    Words words;
    // 36^5 = 60466176 is returned as the count, but words stop at the limit. The last word is
    // index 999999, so the limit is one million.
    EXPECT_EQ(ExpandMask(keys, "\\W\\W\\W\\W\\W", words), 60466176u);
    ASSERT_EQ(words.size(), kMaskWordLimit);
    EXPECT_EQ(words.back(), "0lflr"); // 999999 in base 36

    // Forty groups of 1.7 million words each: the product is never built.
    std::string huge;
    for (int i = 0; i < 40; ++i)
        huge += "(\\W\\W\\W\\W)";
    huge += "-$2";
    Words first;
    EXPECT_EQ(ExpandMask(keys, huge, first, false, 1000), kMaskCountSaturated);
    ASSERT_EQ(first.size(), 1000u);
    // The last group varies fastest, so among the first 1000 words only its four characters
    // change. "$2" keeps the second group's word "0000".
    EXPECT_EQ(first[0], std::string(160, '0') + "-0000");
    EXPECT_EQ(first[999], std::string(156, '0') + "00rr" + "-0000"); // 999 in base 36
}

TEST(MaskWordsStream, YieldsEveryWordOnceThenStops) {
    MaskWords words(MaskKeyTable::Defaults(), "(\\V)\\l$1");
    // \l is undefined, so the combination count is 0, yet the stream still yields the 5 words with
    // the key dropped.
    EXPECT_EQ(words.combinationCount(), 0u);
    EXPECT_EQ(words.wordCount(), 5u);
    Words seen;
    while (words.next())
        seen.push_back(words.word());
    EXPECT_EQ(seen, (Words{"aa", "ee", "ii", "oo", "uu"}));
    // Once exhausted, next() keeps returning false.
    EXPECT_FALSE(words.next());
}

TEST(MaskGenerator, AStopAppendsNothingAndProgressCountsTheWordsMade) {
    const MaskKeyTable keys = MaskKeyTable::Defaults();
    std::atomic<bool> cancel{true};
    std::atomic<std::uint64_t> produced{0};
    Words words{"kept"};
    // With cancel already set, the count 1000 is still returned, but nothing is appended.
    EXPECT_EQ(ExpandMask(keys, "\\N\\N\\N", words, false, kMaskWordLimit, 0, {&cancel, &produced}),
              1000u);
    EXPECT_EQ(words, Words{"kept"});

    cancel = false;
    ExpandMask(keys, "\\N\\N\\N", words, false, kMaskWordLimit, 0, {&cancel, &produced});
    EXPECT_EQ(words.size(), 1001u);
    EXPECT_EQ(words.front(), "kept");
    EXPECT_EQ(words.back(), "999");
    // The counter is not reset between the two runs and ends at 1000, the words made by the second
    // run.
    EXPECT_EQ(produced.load(), 1000u);
}

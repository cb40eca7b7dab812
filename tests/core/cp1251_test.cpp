/*
 * Checks the Windows-1251 to UTF-8 conversion: the 64 letters of the alphabet, ASCII passed
 * through unchanged, a sample of upper-half bytes outside the alphabet, and that each of the 128
 * upper-half bytes turns into exactly one character. Cp1251OrUtf8ToUtf8 is expected to return
 * valid UTF-8 as it is and to convert anything else.
 */
#include <gtest/gtest.h>

#include <string>

#include "whois/cp1251.h"

namespace korv {
namespace {

TEST(Cp1251ToUtf8, ConvertsTheCyrillicAlphabetAndKeepsAscii) {
    std::string upper, lower;
    for (int b = 0xC0; b <= 0xDF; ++b)
        upper += char(b);
    for (int b = 0xE0; b <= 0xFF; ++b)
        lower += char(b);
    EXPECT_EQ(Cp1251ToUtf8(upper), "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
    EXPECT_EQ(Cp1251ToUtf8(lower), "абвгдежзийклмнопрстуфхцчшщъыьэюя");
    EXPECT_EQ(Cp1251ToUtf8("OOO \"Romashka\", 1"), "OOO \"Romashka\", 1");
    EXPECT_EQ(Cp1251ToUtf8(""), "");
}

TEST(Cp1251ToUtf8, ConvertsTheUpperHalfOutsideTheAlphabet) {
    struct Case {
        unsigned char byte;
        const char* utf8;
    } cases[] = {
        {0x80, "Ђ"}, {0x88, "€"},      {0x96, "–"}, {0x97, "—"}, {0x98, "\u0098"},
        {0x99, "™"}, {0xA0, "\u00A0"}, {0xA5, "Ґ"}, {0xA8, "Ё"}, {0xAA, "Є"},
        {0xAB, "«"}, {0xAF, "Ї"},      {0xB2, "І"}, {0xB3, "і"}, {0xB4, "ґ"},
        {0xB8, "ё"}, {0xB9, "№"},      {0xBB, "»"}, {0xBF, "ї"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cp1251ToUtf8(std::string(1, char(c.byte))), c.utf8) << int(c.byte);
}

TEST(Cp1251ToUtf8, EveryByteGivesOneCharacter) {
    std::string all;
    for (int b = 0x80; b <= 0xFF; ++b)
        all += char(b);
    const std::string utf8 = Cp1251ToUtf8(all);
    size_t characters = 0;
    // Counts characters by skipping UTF-8 continuation bytes of the form 10xxxxxx. A total of 128
    // therefore means no byte was dropped or split into two characters.
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
    EXPECT_EQ(characters, 128u);
}

TEST(Cp1251OrUtf8ToUtf8, KeepsUtf8AndConvertsTheRest) {
    EXPECT_EQ(Cp1251OrUtf8ToUtf8("ОсОО «Пример»"), "ОсОО «Пример»");
    EXPECT_EQ(Cp1251OrUtf8ToUtf8("\xCE\xF1\xCE\xCE \xAB\xCF\xF0\xE8\xEC\xE5\xF0\xBB"),
              "ОсОО «Пример»");
    EXPECT_EQ(Cp1251OrUtf8ToUtf8("plain ascii"), "plain ascii");
    // One stray byte is enough to read the whole text as Windows-1251.
    EXPECT_EQ(Cp1251OrUtf8ToUtf8("caf\xE9"), "cafй");
    EXPECT_EQ(Cp1251OrUtf8ToUtf8("\xC0"), "А"); // truncated UTF-8 lead byte
}

} // namespace
} // namespace korv

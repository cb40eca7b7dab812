/*
 * Tests the string helpers by running known inputs and comparing the outputs. The helpers cover
 * byte and text prefix tests, trimming non-domain bytes from both ends, cutting a URL down to its
 * host, writing bidirectional controls out as "<U+XXXX>", spotting web addresses, lowercasing
 * UTF-8, and converting between UTF-8 and UTF-16. Most tests loop over a table of cases. The
 * lowercasing is also checked against utf8proc for every code point above ASCII, using ToUtf16 and
 * Utf16ToUtf8 to build each input.
 */
#include "base/text_utils.h"

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <string>

namespace korv {
namespace {

TEST(StartsWith, ComparesThePrefixBytesOfText) {
    struct Case {
        std::string_view text, prefix;
        // str is the expected StartsWithStr result and text_ the expected StartsWithText result.
        // Only the text form ignores letter case, Cyrillic included, and both accept an empty
        // prefix.
        bool str, text_;
    };
    const Case cases[] = {
        {"www.example.com", "www.", true, true},
        {"WWW.example.com", "www.", false, true},
        {"ww", "www", false, false},
        {"www", "www.", false, false},
        {"anything", "", true, true},
        {"", "", true, true},
        {"ПРИМЕР.рф", "пример", false, true},
        {"Ёлка", "ё", false, true},
        {"xn--p1ai", "XN--", false, true},
    };
    for (const Case& c : cases) {
        // Every EXPECT in the loop shares one source line, so the trace names the failing pair.
        SCOPED_TRACE(std::string(c.text) + " / " + std::string(c.prefix));
        EXPECT_EQ(StartsWithStr(c.text, c.prefix), c.str);
        EXPECT_EQ(StartsWithText(c.text, c.prefix), c.text_);
    }
}

// One unit below 0x10000, otherwise a surrogate pair. For example, U+1F600 gives 0xF600 after
// subtracting 0x10000, so the high unit is 0xD800 + 0x3D and the low unit is 0xDC00 + 0x200, which
// is the pair D83D DE00 used further down.
std::u16string ToUtf16(char32_t c) {
    if (c < 0x10000) return std::u16string(1, char16_t(c));
    return {char16_t(0xD800 + ((c - 0x10000) >> 10)), char16_t(0xDC00 + ((c - 0x10000) & 0x3FF))};
}

// Of the ASCII bytes, only '-' (45), '.' (46), the digits and the letters survive. Bytes 128 to
// 255 are never removed.
bool IsRemovedAtTheEnds(unsigned c) {
    return c <= 44 || c == 47 || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) ||
           (c >= 123 && c <= 127);
}

// Each byte is placed at both ends and in the middle. Only the end copies may go, so ';' (59)
// turns ";a;b;" into "a;b".
TEST(TrimToDomainChars, RemovesExactlyTheNonDomainBytesFromBothEnds) {
    for (unsigned c = 0; c < 256; ++c) {
        const std::string byte(1, char(c));
        SCOPED_TRACE(c);
        EXPECT_EQ(TrimToDomainChars(byte + "a" + byte + "b" + byte),
                  IsRemovedAtTheEnds(c) ? "a" + byte + "b" : byte + "a" + byte + "b" + byte);
    }
}

TEST(TrimToDomainChars, KeepsInnerCharacters) {
    EXPECT_EQ(TrimToDomainChars(" \"na me;x,y.com\", "), "na me;x,y.com");
    EXPECT_EQ(TrimToDomainChars("\t<пример.рф>\r\n"), "пример.рф");
    EXPECT_EQ(TrimToDomainChars("-.name.-"), "-.name.-");
    EXPECT_EQ(TrimToDomainChars(" ;,!@ "), "");
    EXPECT_EQ(TrimToDomainChars(""), "");
}

// A scheme before "://" is dropped, and the host ends at the next ':', '/' or later part. Without
// "://" the cut falls at the first ':', which is why "mailto" is left. '@' is not a cut point.
TEST(HostOfUrl, KeepsTheHostPart) {
    struct Case {
        std::string_view text, host;
    };
    const Case cases[] = {
        {"https://www.example.com.ua:8080/path/x?q=1#f", "www.example.com.ua"},
        {"example.com/path", "example.com"},
        {"example.com:43", "example.com"},
        {"ftp://a.b", "a.b"},
        {"a://b://c", "b"},
        {"mailto:x@y.com", "mailto"},
        {"user@host.org", "user@host.org"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostOfUrl(c.text), c.host) << c.text;
}

// Each expected control becomes "<U+" plus upper-case hex and ">". A sequence cut short, or bytes
// that only resemble a control, stay byte for byte.
TEST(VisibleBidiControls, WritesEveryControlOutAndNothingElse) {
    struct Case {
        std::string_view text, shown;
    };
    const Case cases[] = {
        {"\u202Eevil\u202Cgpj.exe.com", "<U+202E>evil<U+202C>gpj.exe.com"},
        {"\u202A\u202B\u202D", "<U+202A><U+202B><U+202D>"},
        {"a\u2066b\u2067c\u2068d\u2069", "a<U+2066>b<U+2067>c<U+2068>d<U+2069>"},
        {"\u200Ex\u200F", "<U+200E>x<U+200F>"},
        {"\u0645\u061C\u0645", "\u0645<U+061C>\u0645"},
        // Neighbours of the controls and their broken forms stay as they are.
        {"\u200D\u2010\u2029\u202F\u2065\u206A\u061B", "\u200D\u2010\u2029\u202F\u2065\u206A\u061B"},
        {"cut \xE2\x80", "cut \xE2\x80"},
        {"\xE2\x80\xAE\xE2", "<U+202E>\xE2"},
        {"\xE2\xAE\x80", "\xE2\xAE\x80"},
        {"пример.рф", "пример.рф"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VisibleBidiControls(c.text), c.shown) << c.text;
}

// Only http and https count, in any letter case, and something must follow "//". A leading space
// is enough to reject.
TEST(IsWebAddress, TakesHttpAndHttpsOnly) {
    EXPECT_TRUE(IsWebAddress("https://korv.example/"));
    EXPECT_TRUE(IsWebAddress("HTTP://korv.example"));
    for (std::string_view text : {"file:///usr/bin/xterm", "/usr/bin/xterm", "mailto:a@b.c",
                                  "javascript:alert(1)", "https://", "http:/x", " https://x", ""})
        EXPECT_FALSE(IsWebAddress(text)) << text;
}

TEST(Utf8Lower, UsesTheSimpleCaseMapping) {
    struct Case {
        std::string_view text, lower;
    };
    const Case cases[] = {
        {"MiXeD-123_@.COM", "mixed-123_@.com"},
        {"ПРИМЕР", "пример"},
        {"ЁЖИК", "ёжик"},
        {"ҚАЗ", "қаз"},
        {"ÀÉÎÕÜ", "àéîõü"},
        {"\u03A3\u038A\u03A3", "\u03C3\u03AF\u03C3"}, // no final sigma: one code point at a time
        {"\u0130", "i"},              // language-neutral: dotted capital I is plain i
        {"\u212A", "k"},              // Kelvin sign
        {"\u023A", "\u2C65"},         // two bytes become three
        {"\u1E9E", "\u00DF"},         // capital sharp s
        {"\U00010400", "\U00010428"}, // outside the BMP
        {"网址", "网址"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8Lower(c.text), c.lower) << c.text;
}

// Surrogates are skipped because they have no UTF-8 form, so Utf16ToUtf8 would reject them. ASSERT
// stops at the first mismatch so that a systematic fault reports once rather than for a million
// code points.
TEST(Utf8Lower, AgreesWithUtf8procForEveryCodePoint) {
    for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        std::string text, expected;
        const char32_t lower = char32_t(utf8proc_tolower(utf8proc_int32_t(c)));
        ASSERT_TRUE(Utf16ToUtf8(ToUtf16(c), text));
        ASSERT_TRUE(Utf16ToUtf8(ToUtf16(lower), expected));
        ASSERT_EQ(Utf8Lower(text), expected) << std::hex << uint32_t(c);
    }
}

TEST(Utf8Lower, KeepsBytesThatAreNotUtf8) {
    struct Case {
        std::string_view text, lower;
    };
    const Case cases[] = {
        {"A\xFF"
         "B",
         "a\xFF"
         "b"},
        {"ПРИ\xD0", "при\xD0"},                   // cut inside a sequence
        {"\xC0\x80Z", "\xC0\x80z"},               // overlong NUL
        {"\xED\xA0\x80Q", "\xED\xA0\x80q"},       // encoded surrogate
        {"\x80\x80\xD0\x9F", "\x80\x80\xD0\xBF"}, // stray continuations, then П
        {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80"}, // beyond U+10FFFF
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8Lower(c.text), c.lower);
}

// The output is overwritten, not appended to, so none of the longer earlier contents survive.
TEST(Utf8LowerInto, ReusesTheOutputString) {
    std::string out = "previous contents that are longer";
    Utf8LowerInto("AB", out);
    EXPECT_EQ(out, "ab");
    Utf8LowerInto("ПРИМЕР", out);
    EXPECT_EQ(out, "пример");
}

TEST(Utf8ToUtf16, ConvertsAndFlagsInvalidBytes) {
    std::u16string units;
    EXPECT_TRUE(Utf8ToUtf16("a\u0440\U0001F600", units));
    EXPECT_EQ(units, u"a\u0440\xD83D\xDE00");
    // The conversion still runs on bad input and puts U+FFFD for each stray byte and for the cut
    // sequence at the end, but the return value is false.
    EXPECT_FALSE(Utf8ToUtf16("a\xFF"
                             "b\xD0",
                             units));
    EXPECT_EQ(units, u"a\uFFFDb\uFFFD");
}

TEST(Utf16ToUtf8, ConvertsPairsAndFlagsLoneSurrogates) {
    std::string utf8;
    EXPECT_TRUE(Utf16ToUtf8(u"a\u0440\xD83D\xDE00", utf8));
    EXPECT_EQ(utf8, "a\u0440\U0001F600");
    // Each lone surrogate becomes U+FFFD and the call returns false; a low unit before a high unit
    // is also rejected.
    const char16_t lone[] = {u'x', 0xD83D, u'y', 0xDE00, 0};
    EXPECT_FALSE(Utf16ToUtf8(lone, utf8));
    EXPECT_EQ(utf8, "x\uFFFDy\uFFFD");
    const char16_t reversed[] = {0xDE00, 0xD83D, 0};
    EXPECT_FALSE(Utf16ToUtf8(reversed, utf8));
}

} // namespace
} // namespace korv

/*
 * Checks the IDN layer: Punycode encoding and decoding against fixed samples and malformed input,
 * conversion between Unicode labels in UTF-8 or UTF-16 and their "xn--" ACE form, and the display
 * and lower-casing functions built on top of them. Fixed cases pin exact strings and status codes.
 * Seeded random labels built by RandomPieces check that the conversions round-trip. In the failure
 * cases shown, text that cannot be converted comes back as it was, and encoder output is left
 * unchanged on failure.
 */
#include "base/text_utils.h"
#include "model/idn.h"
#include "model/punycode.h"
#include "model/zones.h"
#include "support/random_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace korv {
namespace {

// Turns test literals into UTF-16. A failed conversion is recorded against the calling test, with
// the input shown, but units are still returned so the test goes on.
std::u16string Utf16(std::string_view utf8) {
    std::u16string units;
    EXPECT_TRUE(Utf8ToUtf16(utf8, units)) << utf8;
    return units;
}

// The unicode text is converted to UTF-16 by Utf16 before encoding, and encoded is the bare
// Punycode without the "xn--" prefix.
struct PunycodeSample {
    const char* description;
    std::string_view unicode; // UTF-8
    std::string_view encoded;
};

// RFC 3492 section 7.1. Upper-case letters among the basic code points are real code points
// and stay as they are; the RFC's upper-case digit in (I) is a mixed-case annotation, which
// we never write, so our encoding has it in lower case.
const PunycodeSample kRfcSamples[] = {
    {"(A) Arabic (Egyptian)",
     "\u0644\u064A\u0647\u0645\u0627\u0628\u062A\u0643\u0644\u0645\u0648\u0634\u0639\u0631\u0628"
     "\u064A\u061F",
     "egbpdaj6bu4bxfgehfvwxn"},
    {"(B) Chinese (simplified)", "\u4ED6\u4EEC\u4E3A\u4EC0\u4E48\u4E0D\u8BF4\u4E2D\u6587",
     "ihqwcrb4cv8a8dqg056pqjye"},
    {"(C) Chinese (traditional)", "\u4ED6\u5011\u7232\u4EC0\u9EBD\u4E0D\u8AAA\u4E2D\u6587",
     "ihqwctvzc91f659drss3x8bo0yb"},
    {"(D) Czech", "Pro\u010Dprost\u011Bnemluv\u00ED\u010Desky", "Proprostnemluvesky-uyb24dma41a"},
    {"(G) Japanese",
     "\u306A\u305C\u307F\u3093\u306A\u65E5\u672C\u8A9E\u3092\u8A71\u3057\u3066\u304F\u308C\u306A"
     "\u3044\u306E\u304B",
     "n8jok5ay5dzabd5bym9f0cm5685rrjetr6pdxa"},
    {"(I) Russian",
     "\u043F\u043E\u0447\u0435\u043C\u0443\u0436\u0435\u043E\u043D\u0438\u043D\u0435\u0433\u043E"
     "\u0432\u043E\u0440\u044F\u0442\u043F\u043E\u0440\u0443\u0441\u0441\u043A\u0438",
     "b1abfaaepdrnnbgefbadotcwatmq2g4l"},
    {"(J) Spanish", "Porqu\u00E9nopuedensimplementehablarenEspa\u00F1ol",
     "PorqunopuedensimplementehablarenEspaol-fmd56a"},
    {"(L) 3<nen>B<gumi><kinpachi><sensei>", "3\u5E74B\u7D44\u91D1\u516B\u5148\u751F",
     "3B-ww4c5e180e575a65lsy2b"},
    {"(M) <amuro><namie>-with-SUPER-MONKEYS", "\u5B89\u5BA4\u5948\u7F8E\u6075-with-SUPER-MONKEYS",
     "-with-SUPER-MONKEYS-pc58ag80a8qai00g7n9n"},
    {"(O) <hitotsu><yane><no><shita>2",
     "\u3072\u3068\u3064\u5C4B\u6839\u306E\u4E0B"
     "2",
     "2-u9tlzr9756bt3uc0v"},
    {"(Q) <pafii>de<runba>",
     "\u30D1\u30D5\u30A3\u30FC"
     "de"
     "\u30EB\u30F3\u30D0",
     "de-jg4avhby1noc0d"},
    {"(R) <sono><supiido><de>", "\u305D\u306E\u30B9\u30D4\u30FC\u30C9\u3067", "d9juau41awczczp"},
    {"(S) -> $1.00 <-", "-> $1.00 <-", "-> $1.00 <--"},
    {"empty", "", ""},
};

// Each sample must encode to exactly its string and decode back to its text; SCOPED_TRACE names
// the sample in any failure.
TEST(Punycode, EncodesAndDecodesTheRfcSamples) {
    for (const PunycodeSample& sample : kRfcSamples) {
        SCOPED_TRACE(sample.description);
        std::string encoded;
        ASSERT_EQ(PunycodeEncode(Utf16(sample.unicode), encoded), PunycodeStatus::success);
        EXPECT_EQ(encoded, sample.encoded);
        std::u16string decoded;
        ASSERT_EQ(PunycodeDecode(sample.encoded, decoded), PunycodeStatus::success);
        EXPECT_EQ(decoded, Utf16(sample.unicode));
    }
}

TEST(Punycode, EncoderAppendsToWhatIsThere) {
    std::string output = "xn--";
    // PunycodeEncode appends to the string it is given, so a caller can write the "xn--" prefix
    // first.
    ASSERT_EQ(PunycodeEncode(u"\u0440\u0444", output), PunycodeStatus::success);
    EXPECT_EQ(output, "xn--p1ai");
}

// The two inputs differ only in the case of one letter, and decoding gives identical text for
// both.
TEST(Punycode, DecoderIgnoresMixedCaseAnnotations) {
    std::u16string withAnnotation, plain;
    ASSERT_EQ(PunycodeDecode("b1abfaaepdrnnbgefbaDotcwatmq2g4l", withAnnotation),
              PunycodeStatus::success);
    ASSERT_EQ(PunycodeDecode("b1abfaaepdrnnbgefbadotcwatmq2g4l", plain), PunycodeStatus::success);
    EXPECT_EQ(withAnnotation, plain);
}

TEST(Punycode, DecoderRejectsMalformedInput) {
    struct Case {
        std::string_view input;
        PunycodeStatus expected;
    };
    const Case cases[] = {
        {"ab\xC3\xA9-tda", PunycodeStatus::badInput}, // non-ASCII among basic code points
        {"tda\xC3\xA9", PunycodeStatus::badInput},    // non-ASCII among the digits
        {"abc-t!a", PunycodeStatus::badInput},        // not a base-36 digit
        {"p1ai.", PunycodeStatus::badInput},          // "." is no digit either
        {"-abc", PunycodeStatus::badInput},           // leading delimiter: "-" read as digit
        {"z", PunycodeStatus::badInput},              // integer cut short
        {"99999999999", PunycodeStatus::overflow},    // weight beyond 32 bits
        {"ls8h", PunycodeStatus::beyondBmp},          // U+1F4A9 as one code point
        {"e28h", PunycodeStatus::beyondBmp},          // U+1F600 as one code point
    };
    // Only the returned status is checked here, not what was written to output.
    for (const Case& c : cases) {
        std::u16string output;
        EXPECT_EQ(PunycodeDecode(c.input, output), c.expected) << c.input;
    }
}

TEST(Punycode, EncoderReportsOverflowAndLeavesOutputAlone) {
    // 70000 units of U+0080 push the step to U+FFFF beyond 32 bits.
    std::u16string label(69999, u'\u0080');
    label += u'\uFFFF';
    // Starting output as "keep" shows the failed encoder adds nothing, not even a partial result.
    std::string output = "keep";
    EXPECT_EQ(PunycodeEncode(label, output), PunycodeStatus::overflow);
    EXPECT_EQ(output, "keep");
}

// Labels made only of ASCII units come back unchanged and without a prefix, including characters
// not usual in host names; an empty label stays empty.
TEST(LabelToAce, AsciiLabelsPassUnchanged) {
    EXPECT_EQ(LabelToAce(u""), "");
    EXPECT_EQ(LabelToAce(u"example-1"), "example-1");
    EXPECT_EQ(LabelToAce(u"Mixed_Case@"), "Mixed_Case@");
}

// One non-ASCII unit anywhere is enough to turn the whole label into "xn--" plus its Punycode.
TEST(LabelToAce, EncodesLabelsWithNonAsciiUnits) {
    EXPECT_EQ(LabelToAce(u"\u043F\u0440\u0438\u043C\u0435\u0440"), "xn--e1afmkfd");
    EXPECT_EQ(LabelToAce(u"b\u00FCcher"), "xn--bcher-kva");
}

// This is the same overflowing shape as the encoder test above. LabelToAce falls back to the
// label's UTF-8 form, which expected builds unit by unit.
TEST(LabelToAce, EncoderFailureGivesTheLabelAsUtf8) {
    std::u16string label(69999, u'\u00E9');
    label += u'\uFFFF';
    std::string expected;
    for (int i = 0; i < 69999; ++i)
        expected += "\u00E9";
    expected += "\uFFFF";
    EXPECT_EQ(LabelToAce(label), expected);
}

// The cases cover Cyrillic and CJK labels, ASCII text with dots (passed through unchanged), and
// text already in ACE form, which is not encoded a second time.
TEST(Utf8ToAce, ConvertsNonAsciiLabels) {
    struct Case {
        std::string_view label, ace;
    };
    const Case cases[] = {
        {"пример", "xn--e1afmkfd"},
        {"рф", "xn--p1ai"},
        {"москва", "xn--80adxhks"},
        {"укр", "xn--j1amh"},
        {"бел", "xn--90ais"},
        {"қаз", "xn--80ao21a"},
        {"网址", "xn--ses554g"},
        {"公司", "xn--55qx5d"},
        {"在线", "xn--3ds443g"},
        {"网络", "xn--io0a7i"},
        {"com", "com"},
        {"com.ua", "com.ua"},
        {"", ""},
        {"xn--p1ai", "xn--p1ai"},
        {"name_1@x", "name_1@x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToAce(c.label), c.ace) << c.label;
}

// The zone name of each of these zones must encode to the ACE form given.
TEST(Utf8ToAce, KnownZoneIdentifiersMatchTheirAceForms) {
    EXPECT_EQ(Utf8ToAce(ZoneName(dzidnXN__ses554g)), "xn--ses554g");
    EXPECT_EQ(Utf8ToAce(ZoneName(dzidnXN__55qx5d)), "xn--55qx5d");
    EXPECT_EQ(Utf8ToAce(ZoneName(dzidnXN__3ds443g)), "xn--3ds443g");
    EXPECT_EQ(Utf8ToAce(ZoneName(dzidnXN__io0a7i)), "xn--io0a7i");
}

// None of these byte strings is valid UTF-8, and Utf8ToAce returns each one byte for byte.
TEST(Utf8ToAce, InvalidUtf8ComesBackUnchanged) {
    for (std::string_view bad :
         {"\xFF\xFE", "ex\xC3", "\xD0\xBF\xD1", "\xC0\x80", "\xED\xA0\x80x", "\xF4\x90\x80\x80"}) {
        EXPECT_EQ(Utf8ToAce(bad), bad);
    }
}

TEST(AceToUtf8, DecodesOnlyTheExactLowerCasePrefix) {
    EXPECT_EQ(AceToUtf8("xn--e1afmkfd"), "пример");
    EXPECT_EQ(AceToUtf8("xn--p1ai"), "рф");
    EXPECT_EQ(AceToUtf8("XN--p1ai"), "XN--p1ai");
    EXPECT_EQ(AceToUtf8("Xn--p1ai"), "Xn--p1ai");
    EXPECT_EQ(AceToUtf8("p1ai"), "p1ai");
    // The prefix alone decodes to empty text. A trailing "-" marks everything before it as basic
    // code points, so "xn--abc-" gives "abc".
    EXPECT_EQ(AceToUtf8("xn--"), "");
    EXPECT_EQ(AceToUtf8("xn--abc-"), "abc");
    EXPECT_EQ(AceToUtf8("plain\xFF"), "plain\xFF"); // no prefix: byte for byte
}

// The inputs cover the decoder's error kinds, and both AceToUtf8 and AceToDisplay return each one
// unchanged.
TEST(AceToUtf8, DecoderErrorsReturnTheTextUnchanged) {
    for (std::string_view text : {"xn--ab\xC3\xA9-tda", "xn--abc-t!a", "xn--z", "xn--99999999999",
                                  "xn--ls8h", "xn---abc", "xn--ib9b" /* lone high surrogate */}) {
        EXPECT_EQ(AceToUtf8(text), text) << text;
        EXPECT_EQ(AceToDisplay(text), text) << text;
    }
}

// The one-pass form must give what decoding and then lowering give, on letters whose lower
// case takes more bytes (U+023A), leaves two-byte letters (U+0130, U+212A to ASCII), and on
// surrogate pairs, basic letters in upper case and undecodable text.
TEST(AceToLowerUtf8Into, EqualsDecodingThenLowering) {
    const std::string_view pieces[] = {"a",      "Z",      "0",          "-",         "\u00C9",
                                       "\u0130", "\u023A", "\u041F",     "\u0444",    "\u1E9E",
                                       "\u212A", "\u4E2D", "\U0001F600", "\U00010400"};
    // The fixed texts include undecodable and upper-case ACE forms, and the loop below adds 5000
    // ACE strings produced by Utf8ToAce.
    std::vector<std::string> texts = {"xn--",        "xn--abc-", "XN--p1ai",        "p1ai",
                                      "xn--z",       "xn--ib9b", "xn--99999999999", "xn--ABC-",
                                      "xn--E1AFMKFD"};
    // A fixed seed makes every run test the same labels.
    std::mt19937 random(5);
    for (int round = 0; round < 5000; ++round) {
        const std::string label = test::RandomPieces(random, pieces, 0, 30);
        texts.push_back(Utf8ToAce(label));
    }
    // out starts with stale text, so a passing run shows that AceToLowerUtf8Into replaces its
    // output rather than appending to it.
    std::string out = "stale";
    for (const std::string& text : texts) {
        DecodedAceShape shape;
        const std::string decoded = AceToUtf8(text);
        // A false return must coincide with AceToUtf8 handing the text back unchanged.
        if (!AceToLowerUtf8Into(text, out, shape)) {
            EXPECT_EQ(decoded, text); // a decoded label is shorter than its ACE form
            continue;
        }
        EXPECT_EQ(out, Utf8Lower(decoded)) << text;
        // shape.bytes is the length of the decoded text before lowering, which can differ from
        // out's length, as with U+023A.
        EXPECT_EQ(shape.bytes, decoded.size()) << text;
        EXPECT_EQ(shape.startsNonAscii, !decoded.empty() && decoded[0] & 0x80) << text;
    }
}

TEST(AceToLabel, GivesUtf16AndKeepsUndecodableText) {
    EXPECT_EQ(AceToLabel("xn--e1afmkfd"), u"\u043F\u0440\u0438\u043C\u0435\u0440");
    EXPECT_EQ(AceToLabel("example"), u"example");
    EXPECT_EQ(AceToLabel("XN--E1AFMKFD"), u"XN--E1AFMKFD");
    EXPECT_EQ(AceToLabel("xn--z"), u"xn--z");
    EXPECT_EQ(AceToLabel("xn--ib9b"), u"xn--ib9b");
    // Undecodable ACE text is kept as the UTF-16 form of the input, and an invalid UTF-8 byte
    // becomes U+FFFD.
    EXPECT_EQ(AceToLabel("bad\xFF"), u"bad\uFFFD");
}

// Only lower-case "xn--" labels are decoded; Unicode text, plain ASCII and upper-case ACE pass
// through unchanged.
TEST(AceToDisplay, LeavesEverythingButAceAlone) {
    EXPECT_EQ(AceToDisplay("xn--80adxhks"), "москва");
    EXPECT_EQ(AceToDisplay("xn--ses554g"), "网址");
    EXPECT_EQ(AceToDisplay("example"), "example");
    EXPECT_EQ(AceToDisplay("пример"), "пример");
    EXPECT_EQ(AceToDisplay("XN--80ADXHKS"), "XN--80ADXHKS");
    EXPECT_EQ(AceToDisplay(""), "");
}

// Characters outside the Basic Multilingual Plane are encoded as their two surrogate units.
TEST(Idn, AstralCharactersRoundTripAsSurrogatePairs) {
    struct Case {
        std::string_view label, ace;
    };
    const Case cases[] = {
        {"\U0001F600", "xn--8c9bk9h"},
        {"a\U0001F600b", "xn--ab-7i9km8p"},
    };
    // Each case must agree across all four conversions, in UTF-8 and UTF-16 alike.
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToAce(c.label), c.ace);
        EXPECT_EQ(AceToUtf8(c.ace), c.label);
        EXPECT_EQ(AceToLabel(c.ace), Utf16(c.label));
        EXPECT_EQ(LabelToAce(Utf16(c.label)), c.ace);
    }
}

// Every known zone name must encode to pure ASCII and display as itself again.
TEST(Idn, EveryZoneNameRoundTrips) {
    for (int zone = 0; zone < kKnownZoneCount; ++zone) {
        const std::string name(ZoneName(zone));
        const std::string ace = Utf8ToAce(name);
        EXPECT_TRUE(IsAscii(ace)) << name;
        EXPECT_EQ(AceToDisplay(ace), name);
    }
}

TEST(Idn, RandomLabelsRoundTrip) {
    // The pieces include U+FFFD, U+FFFF and U+10FFFF, so edge values appear in the random mix.
    const std::string_view pieces[] = {"a",      "z",          "0",         "-",      "_",
                                       "\u00E9", "\u043F",     "\u0491",    "\u4E2D", "\uFFFD",
                                       "\uFFFF", "\U0001F600", "\U0010FFFF"};
    std::mt19937 random(11);
    for (int round = 0; round < 5000; ++round) {
        const std::string label = test::RandomPieces(random, pieces, 0, 40);
        const std::string ace = Utf8ToAce(label);
        EXPECT_TRUE(IsAscii(ace)) << label;
        EXPECT_EQ(AceToDisplay(ace), label) << ace;
    }
}

// Labels of one alphabet take the encoder's path for values that lie close together; U+0430
// and U+046F are 63 apart, the most that path takes, and U+0470 is one too far. Labels of
// more than 64 units, and ACE forms of more than 256 bytes, take other paths.
TEST(Idn, RandomLabelsOfOneAlphabetRoundTrip) {
    const std::string_view pieces[] = {"a",      "-",      "7",      "\u0430", "\u0431",
                                       "\u043F", "\u044F", "\u0451", "\u046F", "\u0470"};
    std::mt19937 random(12);
    for (int round = 0; round < 5000; ++round) {
        // Mostly short labels; every hundredth is long enough for the paths of long labels.
        const std::string label = round % 100 == 0 ? test::RandomPieces(random, pieces, 150, 100)
                                                   : test::RandomPieces(random, pieces, 0, 64);
        const std::string ace = Utf8ToAce(label);
        EXPECT_TRUE(IsAscii(ace)) << label;
        EXPECT_EQ(AceToDisplay(ace), label) << ace;
    }
}

} // namespace
} // namespace korv

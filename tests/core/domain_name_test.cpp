/*
 * Checks how ParseDomainName and SplitDomainName turn typed or pasted text (URLs, quoted or
 * bracketed names, ACE or Unicode forms) into a TDomainName holding a lower-case name, a zone and
 * flags. SplitDomainName cuts the text into a name and a zone text without looking the zone up.
 * ParseDomainName accepts the text only when that zone text is a known zone. Table tests pin exact
 * results, and two seeded random tests check invariants and the optional ACE form the parser hands
 * back.
 */
#include "model/domain_name.h"
#include "model/idn.h"
#include "support/random_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace korv {
namespace {

std::string Repeat(std::string_view piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

struct ParseCase {
    std::string_view text;
    bool accepted;
    std::string_view name;
    TDomainZone zone;
};

// Each case parses into a fresh record, so a field left over from an earlier case cannot hide a
// missing write. The quotes in the trace make leading and trailing spaces visible.
void ExpectParses(const ParseCase& c) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
    TDomainName parsed;
    EXPECT_EQ(ParseDomainName(c.text, parsed), c.accepted);
    EXPECT_EQ(parsed.Name, c.name);
    EXPECT_EQ(parsed.Zone, c.zone);
}

TEST(ParseDomainName, TypedAndPastedForms) {
    const ParseCase cases[] = {
        {"www.ExAmPle.COM", true, "example", dzCom},
        {"WwW.example.com", true, "example", dzCom},
        {"https://www.Shop.com.ua:8080/path/page?q=1&r=2", true, "shop", dzComUa},
        {"http://example.org", true, "example", dzOrg},
        {"example.net/index.html", true, "example", dzNet},
        {"example.info:43", true, "example", dzInfo},
        {" \"example.com\"; ", true, "example", dzCom},
        {"'na;me,x.biz',", true, "na;me,x", dzBiz},
        {"\t<example.ru>\r\n", true, "example", dzRu},
        {"exa mple.su", true, "exa mple", dzSu},
        {"name. com", true, "name", dzCom}, // the zone text is trimmed of spaces
        {"a@b_c.org", true, "a@b_c", dzOrg},
        {".com", true, "", dzCom},
        {"www.www.com", true, "www", dzCom}, // "www." goes once only
        {"name.zaporizhzhe.ua", true, "name", dzZaporizhzheUa},
        {"name.pro.br", true, "name", dzProBr},
    };
    for (const ParseCase& c : cases)
        ExpectParses(c);
}

TEST(ParseDomainName, RejectsTextWithoutAKnownZone) {
    const ParseCase cases[] = {
        {"example", false, "", dzUnknown},
        {"www.com", false, "", dzUnknown},
        {"WWW.COM", false, "", dzUnknown},
        {"a.b.com", false, "a", dzUnknown},
        {"www.www.example.com", false, "www", dzUnknown},
        {"example.com.", false, "example", dzUnknown},
        {"example.unknownzone", false, "example", dzUnknown},
        {"http://user.example.org/x", false, "user", dzUnknown},
        {"mailto:me@example.com", false, "", dzUnknown},
        {"", false, "", dzUnknown},
        {" ;, ", false, "", dzUnknown},
    };
    for (const ParseCase& c : cases)
        ExpectParses(c);
}

// Names come back as lower-case UTF-8 whether they arrive as lower-case "xn--" labels or as
// Unicode. An upper-case "XN--" prefix is not decoded, so such a name is only lowered and such a
// zone is not found. Labels that fail to decode pass through as typed.
TEST(ParseDomainName, InternationalNames) {
    const ParseCase cases[] = {
        {"xn--e1afmkfd.xn--p1ai", true, "пример", dzruRF},
        {"XN--E1AFMKFD.рф", true, "xn--e1afmkfd", dzruRF}, // upper-case prefix is not ACE
        {"xn--e1afmkfd.XN--P1AI", false, "пример", dzUnknown},
        {"xn--e1afmkfd.xn--P1AI", true, "пример", dzruRF}, // digits in any case
        {"ПРИМЕР.РФ", true, "пример", dzruRF},
        {"https://www.Пример.Рф/путь", true, "пример", dzruRF},
        {"сайт.москва", true, "сайт", dzMoskva},
        {"xn--80aswg.xn--80adxhks", true, "сайт", dzMoskva},
        {"ҚАЗАҚСТАН.ҚАЗ", true, "қазақстан", dzruKaz},
        {"例子.公司", true, "例子", dzidnXN__55qx5d},
        {"example.xn--ses554g", true, "example", dzidnXN__ses554g},
        {"xn--bad!.com", true, "xn--bad!", dzCom}, // undecodable ACE is kept as typed
        {"xn--ls8h.com", true, "xn--ls8h", dzCom}, // code-point encoding outside the BMP
        {"\xFF\xFE.com", true, "\xFF\xFE", dzCom}, // bytes that are not UTF-8 survive
    };
    for (const ParseCase& c : cases)
        ExpectParses(c);
}

// The flag is judged on the first character after decoding, so an ACE name counts. A leading digit
// does not, and neither does an undecoded "XN--" label.
TEST(ParseDomainName, FlagsNamesThatBeginWithNonAscii) {
    struct Case {
        std::string_view text;
        uint32_t flags;
    };
    const Case cases[] = {
        {"Пример.рф", kNameStartsNonAscii},
        {"xn--e1afmkfd.com", kNameStartsNonAscii},
        {"example.com", 0},
        {"1пример.рф", 0},
        {"XN--E1AFMKFD.com", 0},
        {"example", 0},
    };
    for (const Case& c : cases) {
        TDomainName parsed;
        ParseDomainName(c.text, parsed);
        EXPECT_EQ(parsed.Flags, c.flags) << c.text;
    }
}

// The first parse leaves a long Cyrillic name with the flag set. The failing parses after it must
// still replace name, zone and flags rather than keep them.
TEST(ParseDomainName, ReusedRecordIsFullyRewritten) {
    TDomainName parsed;
    ASSERT_TRUE(ParseDomainName(Repeat("П", 100) + ".рф", parsed));
    ASSERT_FALSE(ParseDomainName("b.unknown", parsed));
    EXPECT_EQ(parsed.Name, "b");
    EXPECT_EQ(parsed.Zone, dzUnknown);
    EXPECT_EQ(parsed.Flags, 0u);
    ASSERT_FALSE(ParseDomainName("nodot", parsed));
    EXPECT_EQ(parsed.Name, "");
}

// The input view points into the very Name field the parser overwrites, so the parser must finish
// reading the text before it writes Name.
TEST(ParseDomainName, TextMayLiveInTheRecordItself) {
    TDomainName parsed;
    parsed.Name = "www.ПРИМЕР.РФ";
    ASSERT_TRUE(ParseDomainName(parsed.Name, parsed));
    EXPECT_EQ(parsed.Name, "пример");
    EXPECT_EQ(parsed.Zone, dzruRF);
}

// Encoding the name and the zone name separately and joining them with a dot rebuilds the ACE
// domain. ASCII labels pass through Utf8ToAce unchanged.
TEST(ParseDomainName, AceFormOfTheParsedDomain) {
    TDomainName parsed;
    ASSERT_TRUE(ParseDomainName("пример.рф", parsed));
    EXPECT_EQ(Utf8ToAce(parsed.Name) + "." + Utf8ToAce(ZoneName(parsed.Zone)),
              "xn--e1afmkfd.xn--p1ai");
    ASSERT_TRUE(ParseDomainName("Example.COM.UA", parsed));
    EXPECT_EQ(Utf8ToAce(parsed.Name) + "." + Utf8ToAce(ZoneName(parsed.Zone)), "example.com.ua");
}

// The ACE form the parser hands back must be exactly what encoding the name gives; it is
// handed back for names that arrive in that form and never for a form the encoder would not
// write (upper-case digits, upper-case letters that lowering changes, ASCII-only labels).
TEST(ParseDomainName, GivesTheNamesAceFormOnlyWhenTheTextHeldIt) {
    const std::string_view pieces[] = {"a", "Z", "0", "-", "\u00E9", "\u0130", "\u023A", "\u041F",
                                       "\u0444", "\u212A", "\u4E2D", "\U0001F600"};
    std::mt19937 random(13);
    int given = 0;
    for (int round = 0; round < 5000; ++round) {
        const std::string label = test::RandomPieces(random, pieces, 1, 20);
        std::string ace = Utf8ToAce(label);
        // On every fourth round, clearing bit 0x20 of one byte after "xn--" upper-cases a
        // lower-case letter. The text is then no longer what the encoder writes, so both checks
        // below can hold only if no form is handed back.
        if (round % 4 == 0 && ace.size() > 4) ace[4 + random() % (ace.size() - 4)] &= ~0x20;
        const std::string text = (round % 3 == 0 ? "http://www." : "") + ace + ".xn--p1ai";
        SCOPED_TRACE(text);
        TDomainName parsed;
        // A non-empty starting value checks that the parser clears the view when it has no ACE
        // form to give.
        std::string_view nameAce = "stale";
        ASSERT_TRUE(ParseDomainName(text, parsed, nameAce));
        if (nameAce.empty()) continue;
        ++given;
        EXPECT_EQ(nameAce, Utf8ToAce(parsed.Name));
        EXPECT_EQ(nameAce, ace);
    }
    EXPECT_GT(given, 100); // most labels hold a letter that lowering changes

    // Upper-case ACE, labels ending in a hyphen, plain ASCII, Unicode text and short or
    // undecodable labels must all leave the view empty.
    const char* const notGiven[] = {"xn--E1AFMKFD.ru", "xn--abc-.ru", "xn--e1afmkfd-.ru",
                                    "xn--h0afmkfd.ru" /* upper-case Cyrillic */, "example.ru",
                                    "пример.ru", "xn--z.ru"};
    for (const char* text : notGiven) {
        TDomainName parsed;
        std::string_view nameAce = "stale";
        ParseDomainName(text, parsed, nameAce);
        EXPECT_TRUE(nameAce.empty()) << text << " gave " << nameAce;
    }
}

// Names are cut to 128 bytes, and a cut never keeps half a UTF-8 sequence.
TEST(ParseDomainName, CutsLongNamesAtCharacterBoundaries) {
    struct Case {
        const char* what;
        std::string label, name;
    };
    const Case cases[] = {
        {"ASCII", Repeat("A", 200), Repeat("a", 128)},
        {"exactly 128 bytes", Repeat("П", 64), Repeat("п", 64)},
        {"two-byte sequence split", "a" + Repeat("П", 64), "a" + Repeat("п", 63)},
        {"three-byte sequence split", Repeat("网", 43), Repeat("网", 42)},
        {"four-byte sequence split", "ab" + Repeat("\U0001F600", 32),
         "ab" + Repeat("\U0001F600", 31)},
        {"longer after lower-casing", Repeat("\u023A", 64), Repeat("\u2C65", 42)},
        {"decoded ACE", Utf8ToAce(Repeat("п", 70)), Repeat("п", 64)},
        {"stray continuation bytes", Repeat("a", 127) + "\x80\x80", Repeat("a", 127) + "\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDomainName parsed;
        EXPECT_TRUE(ParseDomainName(c.label + ".com", parsed));
        EXPECT_EQ(parsed.Name, c.name);
        EXPECT_LE(parsed.Name.size(), kDomainFieldBytes);
    }
}

// Each record starts at dzCom to show that splitting resets Zone to dzUnknown. A trailing dot or a
// multi-label zone stays in the zone text, and text without a name overwrites the stale string
// with empty.
TEST(SplitDomainName, GivesTheLowerCaseZoneTextWithoutLookingItUp) {
    struct Case {
        std::string_view text, name, zoneText;
    };
    const Case cases[] = {
        {"Example.COM.UA", "example", "com.ua"},
        {"a.b.com", "a", "b.com"},
        {"x.XN--P1AI", "x", "xn--p1ai"}, // decoding happens before lower-casing
        {"x.xn--p1ai", "x", "рф"},
        {"x.РФ", "x", "рф"},
        {"x.com.", "x", "com."},
        {"nodot", "", ""},
        {"www.com", "", ""},
    };
    for (const Case& c : cases) {
        TDomainName parsed;
        parsed.Zone = dzCom;
        std::string zoneText = "stale";
        SplitDomainName(c.text, parsed, zoneText);
        EXPECT_EQ(parsed.Name, c.name) << c.text;
        EXPECT_EQ(zoneText, c.zoneText) << c.text;
        EXPECT_EQ(parsed.Zone, dzUnknown);
    }
}

// The zone text gets the same character-safe cut: 300 "X" keep 128 bytes, and "b" plus 70 "Ж" (141
// bytes) keep "b" and 63 "ж", 127 bytes.
TEST(SplitDomainName, CutsTheZoneTextTo128Bytes) {
    TDomainName parsed;
    std::string zoneText;
    SplitDomainName("a." + Repeat("X", 300), parsed, zoneText);
    EXPECT_EQ(zoneText, Repeat("x", 128));
    SplitDomainName("a.b" + Repeat("Ж", 70), parsed, zoneText);
    EXPECT_EQ(zoneText, "b" + Repeat("ж", 63));
}

// Random mixtures of the pieces that matter to the parser: whatever the input, the name is a
// dot-free field of at most 128 bytes and an accepted zone is the zone text itself.
TEST(ParseDomainName, KeepsItsInvariantsOnArbitraryText) {
    const std::string_view pieces[] = {"xn--", ".",    "www.", "WWW.", "://",        "/",
                                       ":",    "-",    " ",    "\"",   "a",          "Z",
                                       "9",    "П",    "ж",    "网",   "\U0001F600", "\u023A",
                                       "\xFF", "\x80", "\xD0", "com",  "рф",         "p1ai"};
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        const std::string text = test::RandomPieces(random, pieces, 0, 80);
        SCOPED_TRACE(text);
        TDomainName parsed;
        std::string zoneText;
        SplitDomainName(text, parsed, zoneText);
        EXPECT_LE(parsed.Name.size(), kDomainFieldBytes);
        EXPECT_LE(zoneText.size(), kDomainFieldBytes);
        EXPECT_EQ(parsed.Name.find('.'), std::string::npos);
        // The parse must agree with the split: it is accepted exactly when a zone was found, and
        // that zone's name equals the split zone text.
        const bool accepted = ParseDomainName(text, parsed);
        EXPECT_EQ(accepted, parsed.Zone != dzUnknown);
        if (accepted) {
            EXPECT_EQ(ZoneName(parsed.Zone), zoneText);
        }
    }
}

} // namespace
} // namespace korv

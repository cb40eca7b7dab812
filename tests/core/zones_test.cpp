/*
 * Checks the zone table and its helpers against fixed expectations. ZoneNames holds one name per
 * ordinal, followed by an empty entry for dzUnknown, and several ordinals are checked as fixed
 * numbers. ZoneIndex is compared with a plain linear scan, AceZoneIndex with the IDN encoder, and
 * CleanZoneToken with a table of trimming cases. TZoneSet is a bit array indexed by ordinal; the
 * tests check its byte layout, counting that ignores ordinals from 203 up, ascending listing, and
 * that the four computed categories split the known zones without overlap.
 */
#include "model/zones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "model/idn.h"

namespace korv {
namespace {

// Converting to names makes a failing comparison print readable zone names instead of ordinals.
std::set<std::string> NamesOf(const TZoneSet& set) {
    std::set<std::string> names;
    for (TDomainZone zone : ZoneSetToArray(set))
        names.emplace(ZoneName(zone));
    return names;
}

// Serves as the reference: an exact byte comparison over the known ordinals only, so the empty
// dzUnknown entry never matches and "" gives dzUnknown.
TDomainZone LinearZoneSearch(std::string_view text) {
    for (int zone = 0; zone < kKnownZoneCount; ++zone)
        if (ZoneNames[zone] == text) return TDomainZone(zone);
    return dzUnknown;
}

TEST(ZoneTable, HasFixedOrdinalsThatDocumentsRelyOn) {
    // 204 entries: 203 known zones plus the empty entry at dzUnknown.
    EXPECT_EQ(ZoneNames.size(), 204u);
    EXPECT_EQ(kKnownZoneCount, 203);
    EXPECT_EQ(ZoneName(dzOrg), "org");
    EXPECT_EQ(ZoneName(dzCom), "com");
    EXPECT_EQ(ZoneName(dzruRF), "рф");
    EXPECT_EQ(dzruRF, 8);
    EXPECT_EQ(ZoneName(dzruKaz), "қаз");
    EXPECT_EQ(dzruKaz, 50);
    EXPECT_EQ(ZoneName(dzMoskva), "москва");
    EXPECT_EQ(dzMoskva, 98);
    EXPECT_EQ(ZoneName(dzidnXN__ses554g), "网址");
    EXPECT_EQ(dzidnXN__ses554g, 124);
    EXPECT_EQ(ZoneName(dzcyrUkr), "укр");
    EXPECT_EQ(ZoneName(dzcyrBel), "бел");
    EXPECT_EQ(ZoneName(dzZaporizhzheUa), "zaporizhzhe.ua");
    EXPECT_EQ(ZoneName(dzProBr), "pro.br");
    EXPECT_EQ(dzProBr, 202);
    EXPECT_EQ(dzUnknown, 203);
    EXPECT_EQ(ZoneName(dzUnknown), "");
    EXPECT_EQ(ZoneNames[dzUnknown], "");
}

TEST(ZoneTable, NamesAreUniqueLowerCaseWithoutLeadingDot) {
    std::set<std::string_view> seen;
    for (int zone = 0; zone < kKnownZoneCount; ++zone) {
        const std::string_view name = ZoneNames[zone];
        SCOPED_TRACE(zone);
        EXPECT_FALSE(name.empty());
        EXPECT_NE(name.front(), '.');
        // At most one dot, so a second-level zone such as com.ua has exactly one.
        EXPECT_LE(std::count(name.begin(), name.end(), '.'), 1);
        EXPECT_TRUE(seen.insert(name).second) << name;
        for (char c : name)
            EXPECT_FALSE(c >= 'A' && c <= 'Z') << name;
    }
}

TEST(ZoneIndex, GivesExactlyWhatALinearSearchGives) {
    std::vector<std::string> probes(ZoneNames.begin(), ZoneNames.end());
    // The probes add near misses (other case, dots, spaces, an ACE form, trailing space, an
    // unknown name) to every table entry, including the empty one, so ZoneIndex must match no more
    // than the scan does.
    probes.insert(probes.end(), {"Com", "COM", "", ".com", "com.", " com", "РФ", "xn--p1ai",
                                 "org.ua ", "unknownzone"});
    for (const std::string& probe : probes) {
        SCOPED_TRACE(probe);
        EXPECT_EQ(ZoneIndex(probe), LinearZoneSearch(probe));
    }
    for (int zone = 0; zone < kKnownZoneCount; ++zone)
        EXPECT_EQ(ZoneIndex(ZoneNames[zone]), zone);
}

TEST(AceZoneIndex, FindsTheZonesThatAreNotAsciiByTheirAceFormAsTheEncoderWritesIt) {
    int found = 0;
    for (int zone = 0; zone < kKnownZoneCount; ++zone) {
        const std::string name(ZoneNames[zone]);
        SCOPED_TRACE(name);
        if (IsAscii(name)) {
            EXPECT_EQ(AceZoneIndex(name), dzUnknown);
            continue;
        }
        // Utf8ToAce produces the exact form AceZoneIndex must accept, and decoding that form must
        // lead back to the same ordinal.
        const std::string ace = Utf8ToAce(name);
        EXPECT_EQ(AceZoneIndex(ace), zone);
        EXPECT_EQ(ZoneIndex(AceToUtf8(ace)), zone) << "the decoded form names the same zone";
        ++found;
    }
    // Nine names in the table are not ASCII.
    EXPECT_EQ(found, 9);
    // AceZoneIndex takes only the lowercase, untrimmed form the encoder writes: capitals, a
    // trailing dot, a leading space, the Unicode form and the empty string all miss.
    for (const char* other : {"XN--P1AI", "xn--P1AI", "xn--p1ai.", " xn--p1ai", "рф", ""})
        EXPECT_EQ(AceZoneIndex(other), dzUnknown) << other;
}

// ZoneIndex does no normalising of its own, so callers clean tokens with CleanZoneToken first.
TEST(ZoneIndex, IsCaseSensitiveAndNeedsCleanedTokens) {
    EXPECT_EQ(ZoneIndex("Com"), dzUnknown);
    EXPECT_EQ(ZoneIndex(".com"), dzUnknown);
    EXPECT_EQ(ZoneIndex(""), dzUnknown);
    EXPECT_EQ(ZoneIndex(CleanZoneToken(".com")), dzCom);
    // The trimming covers tab, CR and LF as well as spaces, and one leading dot is dropped after
    // trimming.
    EXPECT_EQ(ZoneIndex(CleanZoneToken(" \t.com.ua \r\n")), dzComUa);
}

TEST(CleanZoneToken, TrimsControlsThenOneLeadingDot) {
    struct Case {
        std::string_view text, expected;
    };
    // "..com" loses only one dot. " . com" becomes " com" because trimming happens at the ends
    // before the dot is removed, and the space exposed afterwards stays. The \x01 and \x1f
    // controls are trimmed like spaces.
    const Case cases[] = {
        {".com ", "com"},   {"  .org", "org"},       {"..com", ".com"}, {"com", "com"},
        {" . com", " com"}, {"\x01.net\x1f", "net"}, {"", ""},          {" . ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CleanZoneToken(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ZoneSet, UsesTheStoredBitLayout) {
    TZoneSet set;
    set.insert(dzOrg);
    set.insert(dzRu);
    set.insert(dzProBr);
    EXPECT_EQ(set.bits[0], 0x41); // ordinals 0 and 6
    // Ordinal 202 lives in byte 202 / 8 = 25, at bit 202 % 8 = 2.
    EXPECT_EQ(set.bits[202 / 8], 1u << (202 % 8));
    EXPECT_TRUE(set.contains(dzProBr));
    set.erase(dzRu);
    EXPECT_FALSE(set.contains(dzRu));
}

// The set accepts bits up to 255, but ZoneSetCount counts only the known ordinals 0..202.
TEST(ZoneSet, CountIgnoresBitsFrom203Up) {
    TZoneSet set;
    set.insert(dzUnknown);
    set.insert(255);
    EXPECT_EQ(ZoneSetCount(set), 0);
    set.insert(dzCom);
    set.insert(dzProBr);
    EXPECT_EQ(ZoneSetCount(set), 2);
    EXPECT_EQ(ZoneSetCount(TZoneSet::allKnown()), 203);
    EXPECT_EQ(ZoneSetCount(TZoneSet{}), 0);
}

TEST(ZoneSet, ToArrayListsMembersInAscendingOrder) {
    TZoneSet set;
    set.insert(dzProBr);
    set.insert(dzCom);
    set.insert(dzOrg);
    set.insert(dzUnknown);
    set.insert(250); // beyond dzUnknown: never an ordinal
    // dzUnknown (203) is listed, unlike in ZoneSetCount, while bit 250 is dropped.
    EXPECT_EQ(ZoneSetToArray(set), (TDomainZoneArray{dzOrg, dzCom, dzProBr, dzUnknown}));
    EXPECT_TRUE(ZoneSetToArray(TZoneSet{}).empty());
}

TEST(ZoneCategories, ComputedSetsHaveTheirSizes) {
    // 66 + 58 + 70 + 9 = 203 = kKnownZoneCount; with the union equal to allKnown, this proves that
    // no zone sits in two categories.
    EXPECT_EQ(ZoneSetCount(SecondLevelZones()), 66);
    EXPECT_EQ(ZoneSetCount(CcTldZones()), 58);
    EXPECT_EQ(ZoneSetCount(GTldZones()), 70);
    EXPECT_EQ(NamesOf(IdnZones()), (std::set<std::string>{"рф", "қаз", "москва", "укр", "бел",
                                                          "网址", "公司", "在线", "网络"}));
    // Every known zone is in exactly one of the computed categories.
    TZoneSet all = SecondLevelZones();
    all |= CcTldZones();
    all |= GTldZones();
    all |= IdnZones();
    EXPECT_EQ(all, TZoneSet::allKnown());
    EXPECT_EQ(ZoneSetCount(SecondLevelZones()) + ZoneSetCount(CcTldZones()) +
                  ZoneSetCount(GTldZones()) + ZoneSetCount(IdnZones()),
              kKnownZoneCount);
}

// A zone is a ccTLD exactly when its name is two bytes long.
TEST(ZoneCategories, CcTldHasExactlyTheTwoByteZones) {
    const std::set<std::string> expected = {
        "ru", "su", "kz", "tv", "ua", "at", "be", "bz", "cc", "ca", "cz", "de", "it", "in", "md",
        "mn", "uz", "fr", "kg", "il", "by", "co", "me", "mx", "us", "uk", "pl", "im", "fm", "la",
        "ws", "ee", "lv", "lt", "eu", "cn", "jp", "se", "dk", "kr", "nu", "hu", "tw", "no", "pt",
        "cl", "ir", "sk", "fi", "hk", "my", "ch", "so", "ae", "bg", "nl", "io", "br"};
    EXPECT_EQ(expected.size(), 58u);
    EXPECT_EQ(NamesOf(CcTldZones()), expected);
    // The name is two letters but four UTF-8 bytes, so it falls into IdnZones instead.
    EXPECT_FALSE(CcTldZones().contains(dzruRF)); // four bytes of UTF-8
}

TEST(ZoneCategories, GTldHasExactlyTheRemainingZones) {
    const std::set<std::string> expected = {
        "org",      "info",     "net",         "com",    "edu",        "biz",          "name",
        "pro",      "moscow",   "mobi",        "tel",    "asia",       "cat",          "xyz",
        "club",     "party",    "wang",        "berlin", "top",        "link",         "nyc",
        "guru",     "click",    "website",     "ovh",    "london",     "email",        "rocks",
        "ninja",    "webcam",   "photography", "today",  "company",    "solutions",    "property",
        "tokyo",    "tips",     "aero",        "coop",   "ventures",   "singles",      "bike",
        "holdings", "plumbing", "clothing",    "camera", "equipment",  "estate",       "gallery",
        "graphics", "lighting", "contractors", "land",   "technology", "construction", "directory",
        "kitchen",  "diamonds", "enterprises", "voyage", "shoes",      "careers",      "photos",
        "recipes",  "limo",     "domains",     "cab",    "computer",   "center",       "systems"};
    EXPECT_EQ(expected.size(), 70u);
    EXPECT_EQ(NamesOf(GTldZones()), expected);
}

// These fixed sets may overlap one another, unlike the computed categories: asia and cat are both
// sponsored and geographic.
TEST(ZoneCategories, ConstantSetsHaveTheirMembers) {
    EXPECT_EQ(NamesOf(RuNetZones),
              (std::set<std::string>{"ru", "su", "msk.ru", "spb.ru", "msk.su", "spb.su", "com.ru",
                                     "org.ru", "net.ru", "pp.ru"}));
    EXPECT_EQ(NamesOf(CyrillicZones), (std::set<std::string>{"рф", "қаз", "москва", "укр", "бел"}));
    EXPECT_EQ(NamesOf(ChineseZones), (std::set<std::string>{"网址", "公司", "在线", "网络"}));
    EXPECT_EQ(NamesOf(SponsoredZones),
              (std::set<std::string>{"edu", "mobi", "tel", "asia", "cat", "aero", "coop"}));
    EXPECT_EQ(NamesOf(GeoZones), (std::set<std::string>{"moscow", "eu", "asia", "cat", "berlin",
                                                        "nyc", "london", "tokyo"}));
}

} // namespace
} // namespace korv

/*
 * Tests the domain name generator. NamesCount predicts how many candidates come from the
 * beginning, middle and end word lists, the hyphen option and the chosen zones. GenerateNames
 * builds the candidates in a fixed nesting order, drops those its filter refuses, and refuses jobs
 * whose count exceeds kMaxGeneratedNames. The helpers below assemble NameGenParams and flatten
 * results into "name.zone" strings. Further tests cover splitting typed text into word lines,
 * turning zone sets into edit text and back, and stopping a run through an atomic cancel flag
 * while an atomic counter reports progress.
 */
#include "namegen/name_generator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace korv {
namespace {

using Words = std::vector<std::string>;

// "name.zone" per generated entry, in output order.
std::vector<std::string> Domains(const TDomainArray& names) {
    std::vector<std::string> domains;
    for (const TDomainName& name : names)
        domains.push_back(name.Name + "." + std::string(ZoneName(name.Zone)));
    return domains;
}

// maxLength defaults to kMaxGeneratedNameLength, so tests pass a limit only when checking length
// rules.
NameGenParams Params(Words prefixes, Words middles, Words suffixes, TZoneSet zones,
                     bool useHyphen = false, int maxLength = kMaxGeneratedNameLength) {
    NameGenParams params;
    params.Prefixes = std::move(prefixes);
    params.Middles = std::move(middles);
    params.Suffixes = std::move(suffixes);
    params.Zones = zones;
    params.UseHyphen = useHyphen;
    params.MaxLength = maxLength;
    return params;
}

// Every call through this helper is expected to succeed. Tests that need the false return call
// GenerateNames directly.
TDomainArray Generate(const NameGenParams& params) {
    TDomainArray names;
    EXPECT_TRUE(GenerateNames(params, names));
    return names;
}

std::string Repeat(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The count is the product of the three list sizes, with an empty list counting as one line, times
// 4 with hyphens, times the zone count. For example, 3×4×5×203 = 12180, and with hyphens 48720.
// Results saturate at the uint64 maximum: (2^31)^3 = 2^93, and 2^62×4 = 2^64 both overflow.
TEST(NamesCount, MultipliesLineCountsHyphenFactorAndZones) {
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    struct Case {
        size_t a, b, c;
        bool hyphen;
        int zones;
        uint64_t expected;
    };
    const Case cases[] = {
        {1, 0, 1, true, 2, 8},  // empty middle list counts as one line
        {0, 0, 0, false, 1, 1}, // nothing typed, one zone: OK is enabled
        {0, 0, 0, true, 1, 4},
        {5, 7, 3, false, 0, 0}, // no zone: OK is disabled
        {3, 4, 5, false, 203, 12180},
        {3, 4, 5, true, 203, 48720},
        {1u << 31, 1u << 31, 1u << 31, true, 203, kMax}, // saturates instead of wrapping
        {size_t(1) << 62, 1, 1, true, 1, kMax},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NamesCount(c.a, c.b, c.c, c.hyphen, c.zones), c.expected)
            << c.a << " x " << c.b << " x " << c.c << " hyphen " << c.hyphen << " zones "
            << c.zones;
}

// dzUnknown and the raw value 250 add nothing. Only the two known zones count, giving 2×1×1×4×2 =
// 16.
TEST(NamesCount, CountsOnlyKnownZonesOfTheSelection) {
    TZoneSet zones = TZoneSet::of({dzCom, dzNet});
    zones.insert(dzUnknown);
    zones.insert(250);
    const NameGenParams params = Params({"a", "b"}, {}, {"x"}, zones, true);
    EXPECT_EQ(NamesCount(params), 2u * 1 * 1 * 4 * 2);
    // Stray bits never make names with an unknown zone.
    for (const TDomainName& name : Generate(params))
        EXPECT_LT(name.Zone, kKnownZoneCount) << name.Name;
}

// With hyphens on, each pair gets four spellings: none, after the beginning word, before the end
// word, and both. With an empty middle the two single-hyphen forms coincide and are not
// deduplicated. org precedes com because zones follow ordinal order, as ZonesText's test also
// shows.
TEST(GenerateNames, OneWordEachSideEmptyMiddleWithHyphenGivesFourSpellingsPerZone) {
    const NameGenParams params = Params({"a"}, {}, {"b"}, TZoneSet::of({dzCom, dzOrg}), true);
    EXPECT_EQ(NamesCount(params), 8u);
    // Both single-hyphen spellings are equal here and both are kept.
    EXPECT_EQ(Domains(Generate(params)),
              (std::vector<std::string>{"ab.org", "a-b.org", "a-b.org", "a--b.org", "ab.com",
                                        "a-b.com", "a-b.com", "a--b.com"}));
}

// The beginning word is outermost, then the middle, then the end, with the zone innermost: 2×2×2×2
// = 16 names.
TEST(GenerateNames, BeginningWordIsOutermostAndZoneInnermost) {
    const NameGenParams params =
        Params({"p", "q"}, {"m", "n"}, {"x", "y"}, TZoneSet::of({dzCom, dzOrg}));
    EXPECT_EQ(
        Domains(Generate(params)),
        (std::vector<std::string>{"pmx.org", "pmx.com", "pmy.org", "pmy.com", "pnx.org", "pnx.com",
                                  "pny.org", "pny.com", "qmx.org", "qmx.com", "qmy.org", "qmy.com",
                                  "qnx.org", "qnx.com", "qny.org", "qny.com"}));
}

// A hyphen beside the beginning or end word needs that word to be non-empty, so "m" and "b" give
// only "m-b". The filter then drops empty names, names that begin or end with "-", and names
// containing a dot. Spaces survive because words are not trimmed, and letters are lower-cased,
// Cyrillic included.
TEST(GenerateNames, HyphenVariantsNeedTheirNeighbouringPartsAndPassTheFilter) {
    struct Case {
        std::string p, m, s;
        std::vector<std::string> expected; // names in one zone, hyphen option on
    };
    const Case cases[] = {
        {"a", "m", "b", {"amb", "a-mb", "am-b", "a-m-b"}},
        {"", "m", "b", {"mb", "m-b"}}, // no beginning: only the hyphen before the end
        {"a", "m", "", {"am", "a-m"}}, // no end: only the hyphen after the beginning
        {"", "m", "", {"m"}},
        {"", "", "b", {"b"}}, // "-b" would begin with the sign
        {"a-", "", "b", {"a-b", "a--b", "a--b", "a---b"}},
        {"-a", "", "b", {}}, // begins with "-"
        {"a", "", "b-", {}}, // ends with "-"
        {"a", "-", "b", {"a-b", "a--b", "a--b", "a---b"}},
        {"my ", "", "shop", {"my shop", "my -shop", "my -shop", "my --shop"}}, // no trimming
        {"", "", "", {}},           // the empty name fails the filter
        {"www.", "", "b", {}},      // a name is one label
        {"Shop", "", "", {"shop"}}, // the word lists hold lower case
        {"ДОМ", "", "ИК", {"домик", "дом-ик", "дом-ик", "дом--ик"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (const TDomainName& name :
             Generate(Params({c.p}, {c.m}, {c.s}, TZoneSet::of({dzCom}), true)))
            names.push_back(name.Name);
        EXPECT_EQ(names, c.expected) << '"' << c.p << "\" \"" << c.m << "\" \"" << c.s << '"';
    }
}

// Flags is 1 exactly when the name's first byte is 0x80 or above, which in UTF-8 means a non-ASCII
// start, and 0 otherwise. The empty list entries make names like "ик" or "x" alone appear too,
// which exercises both flag values.
TEST(GenerateNames, EveryAcceptedNameCarriesTheFlagsOfItsFirstByte) {
    const NameGenParams params =
        Params({"дом", "", "web"}, {"", "ик"}, {"", "x"}, TZoneSet::of({dzCom, dzruRF}), true);
    const TDomainArray names = Generate(params);
    ASSERT_FALSE(names.empty());
    for (const TDomainName& name : names)
        EXPECT_EQ(name.Flags, static_cast<unsigned char>(name.Name[0]) >= 128 ? 1u : 0u)
            << name.Name;
}

// A name starting with an ASCII byte is measured in bytes, one starting non-ASCII in characters.
// So "a" plus 31 "д" is 1+62 = 63 bytes and passes, while "a" plus 32 is 65 bytes and fails
// despite only 33 letters. Every name must also fit 128 bytes: 43 "网" are 43 characters but 129
// bytes.
TEST(GenerateNames, MeasuresLengthInCharactersOnlyForNamesStartingNonAscii) {
    struct Case {
        std::string name;
        int maxLength;
        bool accepted;
    };
    const std::string cyrillic63 = Repeat("д", 63); // 126 bytes
    const Case cases[] = {
        {Repeat("a", 63), 63, true},
        {Repeat("a", 64), 63, false},
        {Repeat("a", 5), 5, true},
        {Repeat("a", 6), 5, false},
        {"a", 1, true},
        {cyrillic63, 63, true},
        {Repeat("д", 64), 63, false},       // 128 bytes: fits the field, too many letters
        {"a" + Repeat("д", 31), 63, true},  // Latin start: 63 bytes
        {"a" + Repeat("д", 32), 63, false}, // Latin start: 65 bytes, though 33 letters
        {Repeat("网", 42), 63, true},       // 126 bytes
        {Repeat("网", 43), 63, false},      // 129 bytes: refused rather than cut mid-character
    };
    for (const Case& c : cases) {
        const TDomainArray names =
            Generate(Params({c.name}, {}, {}, TZoneSet::of({dzCom}), false, c.maxLength));
        EXPECT_EQ(names.size(), c.accepted ? 1u : 0u) << c.name << " at " << c.maxLength;
        // The name is compared only when one exists, so a wrong count does not also index an empty
        // array.
        if (c.accepted && !names.empty()) {
            EXPECT_EQ(names[0].Name, c.name);
        }
    }
}

// The second argument holds flags, and kNameStartsNonAscii switches length to character counting.
// A maximum of zero or below refuses everything. Underscore, at sign and space pass, while dots,
// emptiness and a bare hyphen do not.
TEST(IsValidGeneratedName, RefusesWhatTheListCannotHold) {
    EXPECT_TRUE(IsValidGeneratedName("a_b@c d", 0, 63)); // characters are not checked
    EXPECT_FALSE(IsValidGeneratedName("a.b", 0, 63));
    EXPECT_FALSE(IsValidGeneratedName("", 0, 63));
    EXPECT_FALSE(IsValidGeneratedName("-", 0, 63));
    EXPECT_FALSE(IsValidGeneratedName("ab", 0, 0));
    EXPECT_FALSE(IsValidGeneratedName("ab", 0, -1));
    // Counted as characters, but still bound by the 128-byte field.
    EXPECT_FALSE(IsValidGeneratedName(Repeat("网", 43), kNameStartsNonAscii, 1000));
}

// With all three lists empty the count is still 1×1×1×4 = 4, yet nothing is produced, so the count
// is an upper bound. Zero zones give a count of zero and no names. An empty string inside a list,
// by contrast, is a real word.
TEST(GenerateNames, EmptyListsOrNoZoneGiveNoNames) {
    const NameGenParams nothingTyped = Params({}, {}, {}, TZoneSet::of({dzCom}), true);
    EXPECT_EQ(NamesCount(nothingTyped), 4u);
    EXPECT_TRUE(Generate(nothingTyped).empty());

    const NameGenParams noZone = Params({"a"}, {"b"}, {"c"}, TZoneSet{});
    EXPECT_EQ(NamesCount(noZone), 0u);
    EXPECT_TRUE(Generate(noZone).empty());

    // Empty lines are words like any other: the empty middle line repeats "ab".
    EXPECT_EQ(Domains(Generate(Params({"a"}, {"", "x"}, {"b"}, TZoneSet::of({dzNet})))),
              (std::vector<std::string>{"ab.net", "axb.net"}));
}

// Unfiltered, the count is exact: 3×2×4×3 = 72 names, or 288 with hyphens. With a limit of 4 and
// words like "-" or "toolong", some candidates are dropped, so the result is smaller than the
// count but not empty.
TEST(GenerateNames, CounterIsExactWhenNothingIsFilteredAndAnUpperBoundOtherwise) {
    const TZoneSet zones = TZoneSet::of({dzCom, dzNet, dzruRF});
    const NameGenParams plain = Params({"a", "b", "c"}, {"m", "n"}, {"x", "y", "z", "w"}, zones);
    EXPECT_EQ(Generate(plain).size(), NamesCount(plain));

    NameGenParams hyphen = plain;
    hyphen.UseHyphen = true;
    EXPECT_EQ(Generate(hyphen).size(), NamesCount(hyphen));

    const NameGenParams filtered =
        Params({"a", "", "-"}, {"", "m"}, {"x", "", "toolong"}, zones, true, 4);
    const TDomainArray names = Generate(filtered);
    EXPECT_LT(names.size(), NamesCount(filtered));
    EXPECT_FALSE(names.empty());
}

// 2500×2000 = 5,000,000 is exactly kMaxGeneratedNames, as the second assertion shows, so 2500×2001
// is over it. A refused job returns false and clears the output, removing "stale". A job at the
// limit runs and returns true.
TEST(GenerateNames, RefusesACounterAboveTheLimitAndAcceptsOneAtIt) {
    TDomainArray names = {TDomainName{"stale", dzCom, 0}};
    const Words many(2500, "w");
    NameGenParams tooMany = Params(many, {}, Words(2001, "x"), TZoneSet::of({dzCom}));
    ASSERT_GT(NamesCount(tooMany), kMaxGeneratedNames);
    EXPECT_FALSE(GenerateNames(tooMany, names));
    EXPECT_TRUE(names.empty());

    // Exactly at the limit; every candidate begins with "-", so nothing is kept.
    NameGenParams atLimit = Params(Words(2500, "-"), {}, Words(2000, "x"), TZoneSet::of({dzCom}));
    ASSERT_EQ(NamesCount(atLimit), kMaxGeneratedNames);
    EXPECT_TRUE(GenerateNames(atLimit, names));
    EXPECT_TRUE(names.empty());
}

// 8 << 20 is 8,388,608 bytes, far past the 128-byte field, so every candidate containing the word
// is refused and the result is empty.
TEST(GenerateNames, RefusesHugeWordsWithoutBuildingThem) {
    const std::string huge(8 << 20, 'a');
    EXPECT_TRUE(Generate(Params({huge}, {"b"}, {}, TZoneSet::of({dzCom}), true)).empty());
}

// Lines end at LF, CRLF or lone CR. A final line end adds no empty line, but an empty line between
// two ends does, so "\n\n" gives two empty words. A leading UTF-8 byte order mark is removed, and
// spaces and tabs inside a line are kept.
TEST(KeywordLines, SplitLikeTheWordListHoldsThem) {
    struct Case {
        std::string text;
        Words expected;
    };
    const Case cases[] = {
        {"", {}},
        {"a\n", {"a"}},
        {"a\r\nb\n\nc\r", {"a", "b", "", "c"}},
        {"\n\n", {"", ""}},
        {"\xEF\xBB\xBFshop\nweb", {"shop", "web"}},
        {" spaced \t\n", {" spaced \t"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeywordLines(c.text), c.expected) << '"' << c.text << '"';
}

// Names are joined with ", " in the zones' ordinal order, not the order given. dzUnknown and other
// stray values are skipped.
TEST(ZonesText, JoinsChosenZonesInOrdinalOrder) {
    EXPECT_EQ(ZonesText(TZoneSet{}), "");
    EXPECT_EQ(ZonesText(TZoneSet::of({dzruRF, dzCom, dzOrg})), "org, com, рф");
    TZoneSet withStrayBit = TZoneSet::of({dzProBr});
    withStrayBit.insert(dzUnknown);
    EXPECT_EQ(ZonesText(withStrayBit), "pro.br");
}

// The text is split at commas, and each piece is trimmed, lower-cased and stripped of one leading
// dot before lookup. Empty pieces are ignored and duplicates collapse. Anything unmatched is
// reported in its processed form: "..com" becomes ".com", and ". com" becomes " com" because
// trimming happens before the dot is removed.
TEST(ZoneSetFromText, KeepsKnownZonesAndReportsTheRest) {
    struct Case {
        std::string text;
        TZoneSet expected;
        Words unknown;
    };
    const Case cases[] = {
        {".com, net, word", TZoneSet::of({dzCom, dzNet}), {"word"}},
        {"Com", TZoneSet::of({dzCom}), {}}, // the zone edit types in lower case
        {"  .ORG.UA\t,РФ", TZoneSet::of({dzOrgUa, dzruRF}), {}},
        {"..com", TZoneSet{}, {".com"}}, // one leading dot is dropped, not two
        {"com.", TZoneSet{}, {"com."}},
        {". com", TZoneSet{}, {" com"}}, // trimmed before the dot goes
        {"", TZoneSet{}, {}},
        {" , ,,", TZoneSet{}, {}},
        {"com,com", TZoneSet::of({dzCom}), {}},
    };
    for (const Case& c : cases) {
        Words unknown;
        EXPECT_EQ(ZoneSetFromText(c.text, &unknown), c.expected) << '"' << c.text << '"';
        EXPECT_EQ(unknown, c.unknown) << '"' << c.text << '"';
    }
    // The lookup itself stays exact: only the typed list is lower-cased.
    EXPECT_EQ(ZoneIndex("Com"), dzUnknown);
}

// The unknown "word" is dropped and the order becomes ordinal, giving "net, com". The loop then
// requires all known zones, the empty set and every category's set to survive ZonesText followed
// by ZoneSetFromText with nothing reported, so every name ZonesText writes is one ZoneSetFromText
// recognises.
TEST(ZoneSetFromText, EditTextRewrittenFromTheSelectionRoundTrips) {
    // Leaving the edit applies its text and rewrites it from the selection.
    EXPECT_EQ(ZonesText(ZoneSetFromText(".com, net, word")), "net, com");

    std::vector<TZoneSet> sets = {TZoneSet::allKnown(), TZoneSet{}};
    for (const ZoneCategory& category : ZoneCategories())
        sets.push_back(*category.zones);
    for (const TZoneSet& set : sets) {
        Words unknown;
        EXPECT_EQ(ZoneSetFromText(ZonesText(set), &unknown), set) << ZonesText(set);
        EXPECT_TRUE(unknown.empty());
    }
}

} // namespace
} // namespace korv

namespace korv {

// The words run from "w0" to "w999", so beginnings × middles give 1,000,000 names in one zone.
// With cancel already set, GenerateNames returns false and out keeps its earlier "kept" entry.
TEST(GenerateNames, AStopLeavesTheOutputAsItWasAndProgressCountsWhatWasMade) {
    Words words;
    for (int i = 0; i < 1000; ++i)
        words.push_back("w" + std::to_string(i));
    const NameGenParams params = Params(words, words, {}, TZoneSet::of({dzCom}));

    std::atomic<bool> cancel{true};
    std::atomic<uint64_t> produced{0};
    TDomainArray out{TDomainName{"kept", dzCom, 0}};
    EXPECT_FALSE(GenerateNames(params, out, {&cancel, &produced}));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].Name, "kept");

    // Stopped from another thread while it runs, as a window's Cancel button would.
    cancel = false;
    // The stopper waits for the first progress tick before cancelling. The run may still finish
    // first, which is why the output is checked only when a stop is reported.
    std::thread stopper([&] {
        while (produced.load() == 0)
            std::this_thread::yield();
        cancel = true;
    });
    const bool finished = GenerateNames(params, out, {&cancel, &produced});
    stopper.join();
    if (!finished) {
        EXPECT_EQ(out.size(), 1u) << "a stop keeps the output";
    }

    // An unstopped run leaves exactly 1,000,000 names, so "kept" is gone. The counter ends at
    // 1,000,000 even though the earlier run had already moved it, so a run does not add to the
    // counter's previous value.
    cancel = false;
    ASSERT_TRUE(GenerateNames(params, out, {&cancel, &produced}));
    EXPECT_EQ(out.size(), 1'000'000u);
    EXPECT_EQ(produced.load(), 1'000'000u);
}

} // namespace korv

/*
 * Holds the table of zone names, indexed by zone number, and the fixed and derived sets of zones
 * built over it. The fixed sets are constant-initialized. The IDN, second-level, ccTLD and gTLD
 * sets are computed from the names once, on first use, and ZoneCategories points at both kinds.
 * ZoneIndex and AceZoneIndex map a zone's text back to its number through hash tables built on
 * their first call, while ZoneName goes from number to text. CleanZoneToken trims a raw token into
 * the exact form these lookups compare.
 */
#include "model/zones.h"

#include <string>

#include "base/text_utils.h"
#include "model/idn.h"

namespace korv {

// A name's position is its zone number: the tables below return an index as a TDomainZone, and the
// sets use the dz constants as positions. An entry can therefore only go where its constant's
// value puts it. The names are UTF-8, and the final empty one, at dzUnknown's position, is skipped
// by the lookup tables, which leave empty names out.
const std::array<std::string_view, 204> ZoneNames = {
    "org",            // 0
    "info",           // 1
    "net",            // 2
    "com",            // 3
    "edu",            // 4
    "biz",            // 5
    "ru",             // 6
    "su",             // 7
    "рф",             // 8
    "kz",             // 9
    "tv",             // 10
    "name",           // 11
    "ua",             // 12
    "org.ua",         // 13
    "net.ua",         // 14
    "com.ua",         // 15
    "biz.ua",         // 16
    "kiev.ua",        // 17
    "at",             // 18
    "be",             // 19
    "bz",             // 20
    "cc",             // 21
    "ca",             // 22
    "cz",             // 23
    "de",             // 24
    "it",             // 25
    "in",             // 26
    "md",             // 27
    "mn",             // 28
    "uz",             // 29
    "fr",             // 30
    "kg",             // 31
    "il",             // 32
    "co.il",          // 33
    "net.il",         // 34
    "com.kz",         // 35
    "net.kz",         // 36
    "org.kz",         // 37
    "msk.ru",         // 38
    "spb.ru",         // 39
    "msk.su",         // 40
    "spb.su",         // 41
    "com.ru",         // 42
    "org.ru",         // 43
    "net.ru",         // 44
    "pp.ru",          // 45
    "by",             // 46
    "co",             // 47
    "me",             // 48
    "co.in",          // 49
    "қаз",            // 50
    "mx",             // 51
    "us",             // 52
    "uk",             // 53
    "co.uk",          // 54
    "org.uk",         // 55
    "me.uk",          // 56
    "pl",             // 57
    "org.pl",         // 58
    "com.pl",         // 59
    "info.pl",        // 60
    "net.pl",         // 61
    "im",             // 62
    "in.ua",          // 63
    "fm",             // 64
    "la",             // 65
    "ws",             // 66
    "pro",            // 67
    "cherkassy.ua",   // 68
    "cherkasy.ua",    // 69
    "chernigov.ua",   // 70
    "chernovtsy.ua",  // 71
    "ck.ua",          // 72
    "cn.ua",          // 73
    "crimea.ua",      // 74
    "lugansk.ua",     // 75
    "lutsk.ua",       // 76
    "lviv.ua",        // 77
    "od.ua",          // 78
    "odessa.ua",      // 79
    "pl.ua",          // 80
    "poltava.ua",     // 81
    "rovno.ua",       // 82
    "rv.ua",          // 83
    "sebastopol.ua",  // 84
    "sm.ua",          // 85
    "sumy.ua",        // 86
    "uz.ua",          // 87
    "uzhgorod.ua",    // 88
    "vinnica.ua",     // 89
    "vn.ua",          // 90
    "volyn.ua",       // 91
    "yalta.ua",       // 92
    "zaporizhzhe.ua", // 93
    "zhitomir.ua",    // 94
    "zp.ua",          // 95
    "zt.ua",          // 96
    "moscow",         // 97
    "москва",         // 98
    "ee",             // 99
    "lv",             // 100
    "lt",             // 101
    "eu",             // 102
    "mobi",           // 103
    "tel",            // 104
    "asia",           // 105
    "cat",            // 106
    "cn",             // 107
    "jp",             // 108
    "se",             // 109
    "dk",             // 110
    "kr",             // 111
    "nu",             // 112
    "hu",             // 113
    "tw",             // 114
    "no",             // 115
    "pt",             // 116
    "cl",             // 117
    "ir",             // 118
    "sk",             // 119
    "fi",             // 120
    "hk",             // 121
    "my",             // 122
    "xyz",            // 123
    "网址",           // 124
    "club",           // 125
    "party",          // 126
    "wang",           // 127
    "berlin",         // 128
    "top",            // 129
    "link",           // 130
    "nyc",            // 131
    "guru",           // 132
    "click",          // 133
    "website",        // 134
    "ovh",            // 135
    "london",         // 136
    "email",          // 137
    "rocks",          // 138
    "公司",           // 139
    "ninja",          // 140
    "webcam",         // 141
    "photography",    // 142
    "today",          // 143
    "company",        // 144
    "solutions",      // 145
    "property",       // 146
    "tokyo",          // 147
    "在线",           // 148
    "网络",           // 149
    "tips",           // 150
    "aero",           // 151
    "coop",           // 152
    "ventures",       // 153
    "singles",        // 154
    "bike",           // 155
    "holdings",       // 156
    "plumbing",       // 157
    "clothing",       // 158
    "camera",         // 159
    "equipment",      // 160
    "estate",         // 161
    "gallery",        // 162
    "graphics",       // 163
    "lighting",       // 164
    "contractors",    // 165
    "land",           // 166
    "technology",     // 167
    "construction",   // 168
    "directory",      // 169
    "kitchen",        // 170
    "diamonds",       // 171
    "enterprises",    // 172
    "voyage",         // 173
    "shoes",          // 174
    "careers",        // 175
    "photos",         // 176
    "recipes",        // 177
    "limo",           // 178
    "domains",        // 179
    "cab",            // 180
    "computer",       // 181
    "center",         // 182
    "systems",        // 183
    "укр",            // 184
    "бел",            // 185
    "ch",             // 186
    "so",             // 187
    "ae",             // 188
    "bg",             // 189
    "nl",             // 190
    "io",             // 191
    "br",             // 192
    "com.br",         // 193
    "eco.br",         // 194
    "emp.br",         // 195
    "net.br",         // 196
    "blog.br",        // 197
    "flog.br",        // 198
    "vlog.br",        // 199
    "wiki.br",        // 200
    "tv.br",          // 201
    "pro.br",         // 202
    "",               // 203 dzUnknown
};

bool TZoneSet::empty() const {
    // The set is empty only when every byte of the bit array is zero. It checks whole bytes, not
    // zones one by one.
    for (uint8_t b : bits)
        if (b) return false;
    return true;
}

TZoneSet& TZoneSet::operator|=(const TZoneSet& other) {
    // This is a union taken byte by byte over the whole array. Both sets have the same fixed size,
    // so every byte is covered.
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] |= other.bits[i];
    return *this;
}

TZoneSet TZoneSet::allKnown() {
    TZoneSet set;
    // Inserts each zone number from 0 up to, but not including, kKnownZoneCount, one insert per
    // zone.
    for (int z = 0; z < kKnownZoneCount; ++z)
        set.insert(z);
    return set;
}

// constinit makes these sets constant-initialized, so the function-local statics below can read
// them without depending on initialization order. The sets may overlap: dzAsia and dzCat are both
// sponsored and geographic.
constinit const TZoneSet RuNetZones = TZoneSet::of(
    {dzRu, dzSu, dzMskRu, dzSpbRu, dzMskSu, dzSpbSu, dzComRu, dzOrgRu, dzNetRu, dzPpRu});
constinit const TZoneSet CyrillicZones =
    TZoneSet::of({dzruRF, dzruKaz, dzMoskva, dzcyrUkr, dzcyrBel});
constinit const TZoneSet ChineseZones =
    TZoneSet::of({dzidnXN__ses554g, dzidnXN__55qx5d, dzidnXN__3ds443g, dzidnXN__io0a7i});
constinit const TZoneSet SponsoredZones =
    TZoneSet::of({dzEdu, dzMobi, dzTel, dzAsia, dzCat, dzAero, dzCoop});
constinit const TZoneSet GeoZones =
    TZoneSet::of({dzMoscow, dzEu, dzAsia, dzCat, dzBerlin, dzNyc, dzLondon, dzTokyo});

namespace {

// These categories follow from the names themselves. A ccTLD is any name of exactly two bytes, so
// "рф", which is four bytes in UTF-8, is not one. A gTLD is any other name that is neither IDN nor
// second level: "org" is a gTLD, "org.ua" is second level only, and "рф" is IDN only.
struct ComputedCategories {
    TZoneSet idn, secondLevel, ccTld, gTld;

    ComputedCategories() {
        idn = CyrillicZones;
        idn |= ChineseZones;
        // One ascending pass, in the order the categories depend on each other.
        for (int z = 0; z < kKnownZoneCount; ++z) {
            std::string_view name = ZoneNames[z];
            if (name.find('.') != std::string_view::npos) secondLevel.insert(z);
            // The length is counted in bytes, not characters. A two-byte name goes to ccTLD
            // whether or not it is also IDN, and the else keeps it out of gTLD.
            if (name.size() == 2)
                ccTld.insert(z);
            else if (!idn.contains(z) && !secondLevel.contains(z))
                gTld.insert(z);
        }
    }
};

const ComputedCategories& computed() {
    // A function-local static is built on the first call, once even when several threads make that
    // first call together. It lives until the program ends, so the references handed out by the
    // accessors below stay valid.
    static const ComputedCategories categories;
    return categories;
}

} // namespace

const TZoneSet& IdnZones() {
    return computed().idn;
}
const TZoneSet& SecondLevelZones() {
    return computed().secondLevel;
}
const TZoneSet& CcTldZones() {
    return computed().ccTld;
}
const TZoneSet& GTldZones() {
    return computed().gTld;
}

const std::vector<ZoneCategory>& ZoneCategories() {
    // Built once, on the first call. Every entry points at a set of static lifetime, so the
    // pointers stay valid. The derived sets are fetched through their functions, which build them
    // if needed. The secondlevel entry carries empty strings for its other two texts.
    static const std::vector<ZoneCategory> categories = {
        {"gtld", "gTLD", "Generic Top-Level Domain", &GTldZones()},
        {"cctld", "ccTLD", "Country code top-level domain", &CcTldZones()},
        {"sponsored", "sTLD", "Sponsored generic top-level domain", &SponsoredZones},
        {"geo", "geoTLD", "Geographic generic top-level domain", &GeoZones},
        {"runet", "Runet (Lat.)", "Russian domain zones (except idn)", &RuNetZones},
        {"idn", "IDN", "Internationalized domain name (IDN)", &IdnZones()},
        {"cyrillic", "Cyrillic", "Cyrillic domain zones", &CyrillicZones},
        {"chinese", "Chinese", "Chinese doman zones", &ChineseZones},
        {"secondlevel", "", "", &SecondLevelZones()},
    };
    return categories;
}

std::string_view ZoneName(int zone) {
    // Any number outside 0 to kKnownZoneCount-1, negative numbers included, gives an empty view
    // instead of reading past the array.
    if (zone < 0 || zone >= kKnownZoneCount) return {};
    return ZoneNames[zone];
}

namespace {

// FNV-1a: a few cycles for a zone's handful of bytes.
uint32_t ZoneHash(std::string_view text) {
    // These are the 32-bit FNV offset basis and prime, and the unsigned multiplication wraps
    // modulo 2^32. Each byte is taken as unsigned, so UTF-8 bytes hash the same whether char is
    // signed or not.
    uint32_t hash = 2166136261u;
    for (char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

// Open addressing over the known zones, at most a quarter full, by the texts `nameOf` gives
// (an empty text leaves its zone out).
class ZoneTable {
public:
    // Zones go in ascending order with linear probing. At most 204 names fill 1024 slots, so an
    // empty slot always remains and every probe loop ends. The names are kept as owned strings
    // because nameOf may build them, as AceZoneIndex's does.
    template <typename NameOf> explicit ZoneTable(NameOf nameOf) {
        slots_.fill(kEmpty);
        for (int z = 0; z < kKnownZoneCount; ++z) {
            names_[size_t(z)] = nameOf(z);
            if (names_[size_t(z)].empty()) continue;
            size_t slot = ZoneHash(names_[size_t(z)]) & kMask;
            while (slots_[slot] != kEmpty)
                slot = (slot + 1) & kMask;
            slots_[slot] = int16_t(z);
        }
    }
    // Follows the same probe sequence from the text's hash until it reaches an empty slot,
    // comparing whole texts byte for byte and case-sensitively, so "ORG" finds nothing. If two
    // names were equal, the lower zone would sit earlier on the chain and be found first, as a
    // linear scan would find it. No match, including an empty text, gives dzUnknown.
    TDomainZone find(std::string_view text) const {
        for (size_t slot = ZoneHash(text) & kMask; slots_[slot] != kEmpty;
             slot = (slot + 1) & kMask)
            if (names_[size_t(slots_[slot])] == text) return TDomainZone(slots_[slot]);
        return dzUnknown;
    }

private:
    // The slot count is a power of two, so kMask wraps the hash and each probe step with one AND.
    static constexpr size_t kSlots = 1024;
    static constexpr size_t kMask = kSlots - 1;
    static constexpr int16_t kEmpty = -1;
    std::array<int16_t, kSlots> slots_;
    std::array<std::string, kKnownZoneCount> names_;
};

} // namespace

TDomainZone ZoneIndex(std::string_view text) {
    // Same result as a linear scan of 0..202 (the names are unique), at hash cost:
    // this runs once per line of million-line imports.
    static const ZoneTable table([](int z) { return std::string(ZoneNames[size_t(z)]); });
    return table.find(text);
}

TDomainZone AceZoneIndex(std::string_view text) {
    // Only non-ASCII names get a text here, namely the ACE form that Utf8ToAce returns. ASCII
    // zones are left out, so an ASCII text such as "com" gives dzUnknown from this table.
    static const ZoneTable table([](int z) {
        const std::string_view name = ZoneNames[size_t(z)];
        return IsAscii(name) ? std::string() : Utf8ToAce(name);
    });
    return table.find(text);
}

int ZoneSetCount(const TZoneSet& set) {
    // Counts only zone numbers below kKnownZoneCount; contains adds 0 or 1 for each.
    int count = 0;
    for (int z = 0; z < kKnownZoneCount; ++z)
        count += set.contains(z);
    return count;
}

TDomainZoneArray ZoneSetToArray(const TZoneSet& set) {
    TDomainZoneArray zones;
    // The zones come out in ascending order. Unlike ZoneSetCount, this loop runs up to and
    // including dzUnknown.
    for (int z = 0; z <= dzUnknown; ++z)
        if (set.contains(z)) zones.push_back(TDomainZone(z));
    return zones;
}

std::string CleanZoneToken(std::string_view text) {
    // Trims bytes below 33 (space and control characters such as CR and LF) from both ends, then
    // removes one leading dot. For example, "  .ru\r\n" becomes "ru", "..ru" becomes ".ru", and "
    // . ru" becomes " ru", because blanks after the dot are not trimmed again. Bytes of 0x80 and
    // above count as text, so UTF-8 names stay whole.
    while (!text.empty() && static_cast<unsigned char>(text.front()) < 33)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) < 33)
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '.') text.remove_prefix(1);
    return std::string(text);
}

} // namespace korv

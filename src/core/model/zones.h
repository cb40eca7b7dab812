#pragma once
// The built-in zone vocabulary. Ordinals are stored in documents and settings:
// never reorder or insert in the middle of this table.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace korv {

enum TDomainZone : int32_t {
    dzOrg = 0,
    dzInfo = 1,
    dzNet = 2,
    dzCom = 3,
    dzEdu = 4,
    dzBiz = 5,
    dzRu = 6,
    dzSu = 7,
    dzruRF = 8,
    dzKZ = 9,
    dzTv = 10,
    dzName = 11,
    dzUa = 12,
    dzOrgUa = 13,
    dzNetUa = 14,
    dzComUa = 15,
    dzBizUa = 16,
    dzKievUa = 17,
    dzAt = 18,
    dzBe = 19,
    dzBz = 20,
    dzCc = 21,
    dzCa = 22,
    dzCz = 23,
    dzDe = 24,
    dzIt = 25,
    dzIn = 26,
    dzMd = 27,
    dzMn = 28,
    dzUz = 29,
    dzFr = 30,
    dzKg = 31,
    dzIl = 32,
    dzCoIl = 33,
    dzNetIl = 34,
    dzComKz = 35,
    dzNetKz = 36,
    dzOrgKz = 37,
    dzMskRu = 38,
    dzSpbRu = 39,
    dzMskSu = 40,
    dzSpbSu = 41,
    dzComRu = 42,
    dzOrgRu = 43,
    dzNetRu = 44,
    dzPpRu = 45,
    dzBy = 46,
    dzCo = 47,
    dzMe = 48,
    dzCoIn = 49,
    dzruKaz = 50,
    dzMx = 51,
    dzUs = 52,
    dzUk = 53,
    dzCoUk = 54,
    dzOrgUk = 55,
    dzMeUk = 56,
    dzPl = 57,
    dzOrgPl = 58,
    dzComPl = 59,
    dzInfoPl = 60,
    dzNetPl = 61,
    dzIm = 62,
    dzInUa = 63,
    dzFm = 64,
    dzLa = 65,
    dzWs = 66,
    dzPro = 67,
    dzCherkassyUa = 68,
    dzCherkasyUa = 69,
    dzChernigovUa = 70,
    dzChernovtsyUa = 71,
    dzCkUa = 72,
    dzCnUa = 73,
    dzCrimeaUa = 74,
    dzLuganskUa = 75,
    dzLutskUa = 76,
    dzLvivUa = 77,
    dzOdUa = 78,
    dzOdessaUa = 79,
    dzPlUa = 80,
    dzPoltavaUa = 81,
    dzRovnoUa = 82,
    dzRvUa = 83,
    dzSebastopolUa = 84,
    dzSmUa = 85,
    dzSumyUa = 86,
    dzUzUa = 87,
    dzUzhgorodUa = 88,
    dzVinnicaUa = 89,
    dzVnUa = 90,
    dzVolynUa = 91,
    dzYaltaUa = 92,
    dzZaporizhzheUa = 93,
    dzZhitomirUa = 94,
    dzZpUa = 95,
    dzZtUa = 96,
    dzMoscow = 97,
    dzMoskva = 98,
    dzEe = 99,
    dzLv = 100,
    dzLt = 101,
    dzEu = 102,
    dzMobi = 103,
    dzTel = 104,
    dzAsia = 105,
    dzCat = 106,
    dzCn = 107,
    dzJp = 108,
    dzSe = 109,
    dzDk = 110,
    dzKr = 111,
    dzNu = 112,
    dzHu = 113,
    dzTw = 114,
    dzNo = 115,
    dzPt = 116,
    dzCl = 117,
    dzIr = 118,
    dzSk = 119,
    dzFi = 120,
    dzHk = 121,
    dzMy = 122,
    dzXyz = 123,
    dzidnXN__ses554g = 124,
    dzClub = 125,
    dzParty = 126,
    dzWang = 127,
    dzBerlin = 128,
    dzTop = 129,
    dzLink = 130,
    dzNyc = 131,
    dzGuru = 132,
    dzClick = 133,
    dzWebsite = 134,
    dzOvh = 135,
    dzLondon = 136,
    dzEmail = 137,
    dzRocks = 138,
    dzidnXN__55qx5d = 139,
    dzNinja = 140,
    dzWebcam = 141,
    dzPhotography = 142,
    dzToday = 143,
    dzCompany = 144,
    dzSolutions = 145,
    dzProperty = 146,
    dzTokyo = 147,
    dzidnXN__3ds443g = 148,
    dzidnXN__io0a7i = 149,
    dzTips = 150,
    dzAero = 151,
    dzCoop = 152,
    dzVentures = 153,
    dzSingles = 154,
    dzBike = 155,
    dzHoldings = 156,
    dzPlumbing = 157,
    dzClothing = 158,
    dzCamera = 159,
    dzEquipment = 160,
    dzEstate = 161,
    dzGallery = 162,
    dzGraphics = 163,
    dzLighting = 164,
    dzContractors = 165,
    dzLand = 166,
    dzTechnology = 167,
    dzConstruction = 168,
    dzDirectory = 169,
    dzKitchen = 170,
    dzDiamonds = 171,
    dzEnterprises = 172,
    dzVoyage = 173,
    dzShoes = 174,
    dzCareers = 175,
    dzPhotos = 176,
    dzRecipes = 177,
    dzLimo = 178,
    dzDomains = 179,
    dzCab = 180,
    dzComputer = 181,
    dzCenter = 182,
    dzSystems = 183,
    dzcyrUkr = 184,
    dzcyrBel = 185,
    dzCh = 186,
    dzSo = 187,
    dzAe = 188,
    dzBg = 189,
    dzNl = 190,
    dzIo = 191,
    dzBr = 192,
    dzComBr = 193,
    dzEcoBr = 194,
    dzEmpBr = 195,
    dzNetBr = 196,
    dzBlogBr = 197,
    dzFlogBr = 198,
    dzVlogBr = 199,
    dzWikiBr = 200,
    dzTvBr = 201,
    dzProBr = 202,
    dzUnknown = 203
};

constexpr int kKnownZoneCount = 203; // ordinals 0..202; 203 is dzUnknown

// 256-bit zone set; bit n of byte n/8 is ordinal n (the stored layout).
struct TZoneSet {
    std::array<uint8_t, 32> bits{};

    bool contains(int zone) const {
        return zone >= 0 && zone < 256 && (bits[zone >> 3] >> (zone & 7)) & 1;
    }
    constexpr void insert(int zone) {
        if (zone >= 0 && zone < 256) bits[zone >> 3] |= uint8_t(1u << (zone & 7));
    }
    void erase(int zone) {
        if (zone >= 0 && zone < 256) bits[zone >> 3] &= uint8_t(~(1u << (zone & 7)));
    }
    void clear() { bits.fill(0); }
    bool empty() const;
    TZoneSet& operator|=(const TZoneSet& other);
    friend bool operator==(const TZoneSet&, const TZoneSet&) = default;

    // constexpr, so that constant sets are ready before any other static initialiser runs.
    static constexpr TZoneSet of(std::initializer_list<TDomainZone> zones) {
        TZoneSet set;
        for (TDomainZone z : zones)
            set.insert(z);
        return set;
    }
    static TZoneSet allKnown(); // ordinals 0..202
};

using TDomainZoneArray = std::vector<TDomainZone>;

extern const std::array<std::string_view, 204> ZoneNames;

// Constant categories.
extern const TZoneSet RuNetZones;
extern const TZoneSet CyrillicZones;
extern const TZoneSet ChineseZones;
extern const TZoneSet SponsoredZones;
extern const TZoneSet GeoZones;
// Categories computed from the table (see zones.cpp).
const TZoneSet& IdnZones();
const TZoneSet& SecondLevelZones();
const TZoneSet& CcTldZones();
const TZoneSet& GTldZones();

// A zone category as offered by the zone chooser and the command line.
struct ZoneCategory {
    std::string_view key;   // command-line name: "gtld", "runet", ...
    std::string_view label; // chooser caption
    std::string_view hint;
    const TZoneSet* zones;
};
const std::vector<ZoneCategory>& ZoneCategories();

std::string_view ZoneName(int zone);
// Exact, case-sensitive lookup; dzUnknown when not found.
TDomainZone ZoneIndex(std::string_view text);
// The zone whose name, not ASCII, has text as its ACE form ("xn--p1ai" for "рф"), exactly as
// the encoder writes it; dzUnknown for any other text.
TDomainZone AceZoneIndex(std::string_view text);
int ZoneSetCount(const TZoneSet& set);
TDomainZoneArray ZoneSetToArray(const TZoneSet& set);
// Trims characters below 33 at both ends, then drops one leading ".".
std::string CleanZoneToken(std::string_view text);

} // namespace korv

#pragma once
// Candidate names from three keyword lists (beginning, middle, end), optionally joined by
// hyphens, crossed with a choice of zones; and the zone chooser's one-line text form.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/domain_name.h"
#include "model/zones.h"
#include "namegen/generation_control.h"

namespace korv {

// The chooser's "Max. label length" range and initial value.
inline constexpr int kMinGeneratedNameLength = 1;
inline constexpr int kMaxGeneratedNameLength = 63;

// Generation refuses a counter above this, so that a careless choice cannot reserve gigabytes:
// it admits a million-word list (the mask generator's limit) with the hyphen variants in one
// zone, and costs about 200 MB of array at most.
inline constexpr uint64_t kMaxGeneratedNames = 5'000'000;

struct NameGenParams {
    std::vector<std::string> Prefixes; // "At the beginning": one word per line, empty lines too
    std::vector<std::string> Middles;  // "At the middle"
    std::vector<std::string> Suffixes; // "At the end"
    TZoneSet Zones;                    // only ordinals 0..202 take part
    bool UseHyphen = false;            // also the variants with "-" between the parts
    int MaxLength = kMaxGeneratedNameLength;
};

// Upper bound of the names made: a × b × c × h × z, with a, b, c the line counts of the three
// lists (0 taken as 1), h = 4 with hyphens and 1 without, z the number of zones. Saturates at
// UINT64_MAX instead of wrapping. The dialog enables OK exactly when this is above 0.
uint64_t NamesCount(size_t prefixLines, size_t middleLines, size_t suffixLines, bool useHyphen,
                    int zoneCount);
uint64_t NamesCount(const NameGenParams& params);

// Name flags as parsing sets them: kNameStartsNonAscii when the first byte is 128 or above.
uint32_t GeneratedNameFlags(std::string_view name);

// The filter every candidate passes: length from 1 to maxLength, counted in UTF-8 characters
// when the name starts with a non-ASCII byte (flags) and in bytes otherwise; neither first nor
// last character "-". Characters are not checked (a space stays), except that a dot is refused
// because a name is one label, and a name longer than the 128-byte name field is refused rather
// than cut, which could split a character and would make another name.
bool IsValidGeneratedName(std::string_view name, uint32_t flags, int maxLength);

// Every accepted candidate, outermost loop first: beginning word, middle word, end word, zone
// (ascending). For each word triple p, m, s and zone the candidates are p+m+s and, with
// hyphens, p+"-"+m+s (p not empty), p+m+"-"+s (s not empty), p+"-"+m+"-"+s (both not empty).
// An empty list counts as one empty word. Words are lower-cased as the word lists do on entry
// and otherwise used as they stand (no trimming, empty lines included, duplicates kept).
// The output is sized once from NamesCount. False, with an empty output, when that count is
// above kMaxGeneratedNames. False with the output untouched when stopped through `control`,
// whose counter counts candidates made.
bool GenerateNames(const NameGenParams& params, TDomainArray& out,
                   const GenerationControl& control = {});

// The lines of a keyword list as the word list holds them: split at CR LF, LF or CR (a final
// line break adds no empty line), a leading UTF-8 byte order mark dropped.
std::vector<std::string> KeywordLines(std::string_view text);

// The zone chooser's edit text: names of the chosen ordinals 0..202, ascending, joined by ", ".
std::string ZonesText(const TZoneSet& zones);

// The zones a typed list names. The text is lower-cased first (the zone edit converts what is
// typed), split at every ",", and each piece looked up with CleanZoneToken and ZoneIndex.
// Pieces that name no zone are dropped; when `unknown` is given, the non-empty ones are
// appended to it as cleaned. The chooser's ApplyZonesText selects exactly this set.
TZoneSet ZoneSetFromText(std::string_view text, std::vector<std::string>* unknown = nullptr);

} // namespace korv

/*
 * Builds candidate domain names by crossing three lower-cased keyword lists, optional hyphen joins
 * and the chosen zones. NamesCount gives the upper bound that GenerateNames checks against
 * kMaxGeneratedNames and reserves. For each word triple a CandidateBatch builds its spellings once
 * and filters them with IsValidGeneratedName, and the accepted spellings are then stored once per
 * zone. GenerationControl is ticked before every stored name and may stop the run, which leaves
 * the caller's array untouched. ZonesText and ZoneSetFromText convert a zone set to and from its
 * comma-separated text.
 */
#include "namegen/name_generator.h"

#include <array>
#include <initializer_list>
#include <limits>
#include <span>

#include "base/text_file.h"
#include "base/text_utils.h"

namespace korv {

namespace {

// Multiplies until the next step would pass UINT64_MAX and then returns that maximum at once; the
// test divides rather than multiplies so it cannot overflow itself, and a zero factor skips it.
uint64_t SaturatingProduct(std::initializer_list<uint64_t> factors) {
    uint64_t product = 1;
    for (uint64_t factor : factors) {
        if (factor != 0 && product > std::numeric_limits<uint64_t>::max() / factor)
            return std::numeric_limits<uint64_t>::max();
        product *= factor;
    }
    return product;
}

size_t Utf8CharacterCount(std::string_view text) {
    size_t count = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// An empty list takes part as one empty word, so that the other lists still combine.
std::vector<std::string> LowerWords(const std::vector<std::string>& words) {
    if (words.empty()) return {std::string()};
    std::vector<std::string> lower;
    lower.reserve(words.size());
    for (const std::string& word : words)
        lower.push_back(Utf8Lower(word));
    return lower;
}

TDomainZoneArray KnownZones(const TZoneSet& zones) {
    TDomainZoneArray known;
    // Ascending ordinals, which gives GenerateNames its zone order.
    for (int zone = 0; zone < kKnownZoneCount; ++zone)
        if (zones.contains(zone)) known.push_back(TDomainZone(zone));
    return known;
}

// The accepted spellings of one word triple. They do not depend on the zone, so each is built
// and filtered once and then stored for every zone.
class CandidateBatch {
public:
    explicit CandidateBatch(int maxLength) : maxLength_(maxLength) {}

    void make(std::string_view p, std::string_view m, std::string_view s, bool useHyphen) {
        count_ = 0;
        // The flags follow the first non-empty part, because that part's first byte is the first
        // byte of every variant that can pass the filter.
        const std::string_view first = !p.empty() ? p : !m.empty() ? m : s;
        flags_ = GeneratedNameFlags(first);
        AddIfValid({p, m, s});
        if (!useHyphen) return;
        if (!p.empty()) AddIfValid({p, "-", m, s});
        if (!s.empty()) AddIfValid({p, m, "-", s});
        if (!p.empty() && !s.empty()) AddIfValid({p, "-", m, "-", s});
    }

    // Valid only until the next make, which reuses the four strings and their capacity for the
    // next triple.
    std::span<const std::string> names() const { return {names_.data(), count_}; }
    uint32_t flags() const { return flags_; }

private:
    void AddIfValid(std::initializer_list<std::string_view> parts) {
        size_t size = 0;
        for (std::string_view part : parts)
            size += part.size();
        // Over-long words are refused before any copying: a list line may be megabytes.
        if (size > kDomainFieldBytes) return;
        std::string& name = names_[count_];
        name.clear();
        for (std::string_view part : parts)
            name += part;
        // count_ grows only on acceptance, so a rejected spelling's slot is overwritten by the
        // next one; make calls this at most four times, matching the size of names_.
        if (IsValidGeneratedName(name, flags_, maxLength_)) ++count_;
    }

    int maxLength_;
    std::array<std::string, 4> names_;
    size_t count_ = 0;
    uint32_t flags_ = 0;
};

} // namespace

uint64_t NamesCount(size_t prefixLines, size_t middleLines, size_t suffixLines, bool useHyphen,
                    int zoneCount) {
    // Example: 3 beginnings, an empty middle list, 2 endings, hyphens and 2 zones give 3 × 1 × 2 ×
    // 4 × 2 = 48; with no zones the result is 0.
    const auto atLeastOne = [](size_t lines) { return lines == 0 ? uint64_t(1) : uint64_t(lines); };
    return SaturatingProduct({atLeastOne(prefixLines), atLeastOne(middleLines),
                              atLeastOne(suffixLines), useHyphen ? 4u : 1u,
                              zoneCount > 0 ? uint64_t(zoneCount) : 0u});
}

uint64_t NamesCount(const NameGenParams& params) {
    return NamesCount(params.Prefixes.size(), params.Middles.size(), params.Suffixes.size(),
                      params.UseHyphen, ZoneSetCount(params.Zones));
}

uint32_t GeneratedNameFlags(std::string_view name) {
    return !name.empty() && static_cast<unsigned char>(name.front()) >= 128 ? kNameStartsNonAscii
                                                                            : 0;
}

bool IsValidGeneratedName(std::string_view name, uint32_t flags, int maxLength) {
    if (name.empty() || name.size() > kDomainFieldBytes) return false;
    if (name.front() == '-' || name.back() == '-') return false;
    if (name.find('.') != std::string_view::npos) return false;
    const size_t length = (flags & kNameStartsNonAscii) ? Utf8CharacterCount(name) : name.size();
    return maxLength > 0 && length <= size_t(maxLength);
}

bool GenerateNames(const NameGenParams& params, TDomainArray& out,
                   const GenerationControl& control) {
    const uint64_t count = NamesCount(params);
    // Over the limit the output is cleared and its memory released before anything is made.
    if (count > kMaxGeneratedNames) {
        out.clear();
        out.shrink_to_fit();
        return false;
    }
    const TDomainZoneArray zones = KnownZones(params.Zones);
    if (zones.empty()) {
        out.clear();
        return true;
    }
    // Made apart, so that a stop leaves the caller's array as it was.
    TDomainArray made;
    const std::vector<std::string> prefixes = LowerWords(params.Prefixes);
    const std::vector<std::string> middles = LowerWords(params.Middles);
    const std::vector<std::string> suffixes = LowerWords(params.Suffixes);
    // count bounds what can be made, so made never reallocates; the filter may drop candidates,
    // hence the shrink_to_fit afterwards.
    made.reserve(size_t(count));
    CandidateBatch batch(params.MaxLength);
    for (const std::string& p : prefixes)
        for (const std::string& m : middles)
            for (const std::string& s : suffixes) {
                batch.make(p, m, s, params.UseHyphen);
                for (TDomainZone zone : zones)
                    for (const std::string& name : batch.names()) {
                        // tick gets the number stored so far, before each push; a true answer
                        // abandons made and leaves out untouched.
                        if (control.tick(made.size())) return false;
                        made.push_back(TDomainName{name, zone, batch.flags()});
                    }
            }
    made.shrink_to_fit();
    control.finish(made.size());
    out = std::move(made);
    return true;
}

std::vector<std::string> KeywordLines(std::string_view text) {
    return TextFileLines(text);
}

std::string ZonesText(const TZoneSet& zones) {
    std::string text;
    for (int zone = 0; zone < kKnownZoneCount; ++zone) {
        if (!zones.contains(zone)) continue;
        if (!text.empty()) text += ", ";
        text += ZoneName(zone);
    }
    return text;
}

TZoneSet ZoneSetFromText(std::string_view text, std::vector<std::string>* unknown) {
    // Lower-cased once, so rest and every token are slices of this one copy.
    const std::string lower = Utf8Lower(text);
    TZoneSet zones;
    std::string_view rest = lower;
    while (true) {
        const size_t comma = rest.find(',');
        const std::string token = CleanZoneToken(rest.substr(0, comma));
        const TDomainZone zone = ZoneIndex(token);
        if (zone < kKnownZoneCount)
            zones.insert(zone);
        else if (unknown && !token.empty())
            unknown->push_back(token);
        // The piece after the last comma is looked up too, even when it is empty.
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return zones;
}

} // namespace korv

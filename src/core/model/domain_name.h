#pragma once
// Turning typed, pasted, imported or dropped text into a first label and a known zone.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/zones.h"

namespace korv {

// Name and zone text are held in fields of this many bytes; longer text is cut.
inline constexpr size_t kDomainFieldBytes = 128;
// TDomainName::Flags bit: the name begins with a non-ASCII byte.
inline constexpr uint32_t kNameStartsNonAscii = 1;

struct TDomainName {
    std::string Name; // first label only: lower case UTF-8, no dot, at most 128 bytes
    TDomainZone Zone = dzUnknown;
    uint32_t Flags = 0;
};
using TDomainArray = std::vector<TDomainName>;

// Splits text into out.Name (with out.Flags) and the lower-case zone text, without looking
// the zone up (out.Zone becomes dzUnknown). Text without a dot gives an empty name and zone.
void SplitDomainName(std::string_view text, TDomainName& out, std::string& zoneText);
// SplitDomainName, then the zone lookup; true when the zone is known. No other validation:
// any character inside the name is accepted.
bool ParseDomainName(std::string_view text, TDomainName& out);
// The same, and nameAce views into text at out.Name's ACE form (what Utf8ToAce(out.Name)
// gives) when text held that form already; else nameAce is empty and a caller that needs
// the form encodes out.Name. Spares re-encoding names that arrive in ACE form.
bool ParseDomainName(std::string_view text, TDomainName& out, std::string_view& nameAce);

} // namespace korv

#include "model/domain_name.h"

#include <functional>

#include "base/text_utils.h"
#include "model/idn.h"

namespace korv {

namespace {

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Length of the UTF-8 sequence that lead starts, 0 when lead cannot start one.
size_t SequenceLength(char lead) {
    const auto c = static_cast<unsigned char>(lead);
    if (c >= 0xC0 && c < 0xE0) return 2;
    if (c >= 0xE0 && c < 0xF0) return 3;
    if (c >= 0xF0 && c < 0xF8) return 4;
    return 0;
}

// Cuts text to the field size at kDomainFieldBytes bytes. When that cut would split a UTF-8
// sequence, it moves back to the sequence's first byte, so that no half character is kept.
// Stray continuation bytes (text that is not UTF-8) are cut where they stand.
size_t FieldLength(std::string_view text) {
    if (text.size() <= kDomainFieldBytes) return text.size();
    const size_t cut = kDomainFieldBytes;
    size_t start = cut;
    while (start + 3 > cut && IsContinuationByte(text[start]))
        --start;
    if (start < cut && start + SequenceLength(text[start]) > cut) return start;
    return cut;
}

std::string_view CutToField(std::string_view text) {
    return text.substr(0, FieldLength(text));
}
void CutToField(std::string& text) {
    text.resize(FieldLength(text));
}

bool HasAsciiUpperCase(std::string_view text) {
    for (char c : text)
        if (c >= 'A' && c <= 'Z') return true;
    return false;
}

bool ViewsInto(std::string_view view, const std::string& text) {
    const std::less<const char*> before;
    return !before(view.data(), text.data()) && before(view.data(), text.data() + text.size());
}

// The label to show for an ACE label; decoded into storage only when it is one.
std::string_view DisplayForm(std::string_view label, std::string& storage) {
    if (!StartsWithStr(label, kAcePrefix)) return label;
    AceToUtf8Into(label, storage);
    return storage;
}

// Zones repeat from line to line: the display form of the last ACE zone is kept.
std::string_view ZoneDisplayForm(std::string_view zone) {
    if (!StartsWithStr(zone, kAcePrefix)) return zone;
    thread_local std::string lastAce, lastDisplay;
    if (zone != lastAce) {
        lastAce.assign(zone);
        AceToUtf8Into(zone, lastDisplay);
    }
    return lastDisplay;
}

// The first label shown and lowered into out.Name: an ACE label is lowered as it is decoded,
// unless its display form is too long for the field, which cuts it first.
//
// An ACE label whose decoded form the name is unchanged is the name's ACE form when it is
// written as the encoder writes: in lower case, and with some character that is not ASCII
// (a label of ASCII only is its own ACE form). Punycode gives each label one encoding but
// for the case of its digits, so nothing else can differ.
void SplitName(std::string_view label, TDomainName& out, std::string_view* nameAce) {
    DecodedAceShape shape;
    if (AceToLowerUtf8Into(label, out.Name, shape) && shape.bytes <= kDomainFieldBytes) {
        if (shape.startsNonAscii) out.Flags |= kNameStartsNonAscii;
        if (nameAce && shape.hasNonAscii && !shape.lowered && !HasAsciiUpperCase(label))
            *nameAce = label;
    } else {
        // Kept between calls: importing millions of ACE names must not allocate per name.
        thread_local std::string decodedName;
        const std::string_view name = CutToField(DisplayForm(label, decodedName));
        if (!name.empty() && static_cast<unsigned char>(name.front()) >= 128)
            out.Flags |= kNameStartsNonAscii;
        Utf8LowerInto(name, out.Name);
    }
    CutToField(out.Name); // lower case may take more bytes than upper case
}

// Splits host into out.Name (see SplitName) and returns the zone's text as it stands after
// the first dot; an empty zone and name when there is no dot.
std::string_view SplitHost(std::string_view host, TDomainName& out, std::string_view* nameAce) {
    size_t dot = host.find('.');
    if (dot != std::string_view::npos && EqualsIgnoringAsciiCase(host.substr(0, dot), "www")) {
        host.remove_prefix(dot + 1); // once only: "www.www.x.com" keeps the second "www"
        dot = host.find('.');
    }
    if (dot == std::string_view::npos) {
        out.Name.clear();
        return {};
    }
    SplitName(host.substr(0, dot), out, nameAce);
    return TrimControlsAndSpaces(host.substr(dot + 1));
}

// The zone's text as it is looked up: shown (decoded when in ACE form) and lowered.
void ZoneTextOf(std::string_view zone, std::string& zoneText) {
    Utf8LowerInto(ZoneDisplayForm(zone), zoneText);
    CutToField(zoneText);
}

// Finds the host in text, splits it (see SplitHost) and returns what `finish` makes of the
// zone's text. The outputs are rewritten in place: text that lives in out.Name or in `alias`
// is copied first (and no view into the copy is given).
template <typename Finish>
auto SplitText(std::string_view text, TDomainName& out, const std::string* alias,
               std::string_view* nameAce, Finish finish) {
    out.Zone = dzUnknown;
    out.Flags = 0;
    const std::string_view host = HostOfUrlView(TrimToDomainCharsView(text));
    if (ViewsInto(host, out.Name) || (alias && ViewsInto(host, *alias))) {
        const std::string copy(host);
        return finish(SplitHost(copy, out, nullptr));
    }
    return finish(SplitHost(host, out, nameAce));
}

// A zone in ACE form, as the encoder writes it, is looked up as it stands: a list's names
// mostly share a few zones, and decoding the zone of each would cost as much as its name.
bool ParseText(std::string_view text, TDomainName& out, std::string_view* nameAce) {
    return SplitText(text, out, nullptr, nameAce, [&out](std::string_view zone) {
        out.Zone = StartsWithStr(zone, kAcePrefix) ? AceZoneIndex(zone) : dzUnknown;
        if (out.Zone == dzUnknown) {
            std::string zoneText; // fits the short-string buffer for every known zone
            ZoneTextOf(zone, zoneText);
            out.Zone = ZoneIndex(zoneText);
        }
        return out.Zone < dzUnknown;
    });
}

} // namespace

void SplitDomainName(std::string_view text, TDomainName& out, std::string& zoneText) {
    SplitText(text, out, &zoneText, nullptr,
              [&zoneText](std::string_view zone) { ZoneTextOf(zone, zoneText); });
}

bool ParseDomainName(std::string_view text, TDomainName& out) {
    return ParseText(text, out, nullptr);
}

bool ParseDomainName(std::string_view text, TDomainName& out, std::string_view& nameAce) {
    nameAce = {};
    return ParseText(text, out, &nameAce);
}

} // namespace korv

/*
 * Decides whether a UTF-8 label could be registered by checking its ACE form against the hostname
 * rules. A label with "--" in positions 3-4 is accepted only as an "xn--" label whose Punycode
 * decodes.
 */
#include "model/registrable_name.h"

#include <algorithm>
#include <string>

#include "model/idn.h"
#include "model/punycode.h"

namespace korv {
namespace {

constexpr size_t kMaxLabelBytes = 63;

bool isLetterDigitOrHyphen(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return uint8_t(c) < 0x80; });
}

// "xn--" (any case) followed by Punycode that decodes to something an ASCII label could
// not have said directly.
bool isValidAceLabel(std::string_view ace) {
    // There must be at least one byte past the prefix, so "xn--" alone fails. Only the prefix is
    // lowercased for the comparison; the Punycode after it keeps its case.
    if (ace.size() <= kAcePrefix.size()) return false;
    std::string prefix(ace.substr(0, kAcePrefix.size()));
    std::transform(prefix.begin(), prefix.end(), prefix.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
    if (prefix != kAcePrefix) return false;
    std::u16string decoded;
    if (PunycodeDecode(ace.substr(kAcePrefix.size()), decoded) != PunycodeStatus::success)
        return false;
    return std::any_of(decoded.begin(), decoded.end(), [](char16_t c) { return c >= 0x80; });
}

} // namespace

bool IsRegistrableLabel(std::string_view label) {
    // A non-ASCII label is checked in its ACE form. If Utf8ToAce returns an empty text, that fails
    // the size check below.
    const std::string ace = isAscii(label) ? std::string(label) : Utf8ToAce(label);
    if (ace.empty() || ace.size() > kMaxLabelBytes) return false;
    if (!std::all_of(ace.begin(), ace.end(), isLetterDigitOrHyphen)) return false;
    if (ace.front() == '-' || ace.back() == '-') return false;
    // "ab--c" reaches this check and fails on its prefix, so "--" in these positions is refused
    // unless it belongs to a valid ACE label.
    if (ace.size() >= 4 && ace[2] == '-' && ace[3] == '-') return isValidAceLabel(ace);
    return true;
}

} // namespace korv

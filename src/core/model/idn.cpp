#include "model/idn.h"

#include "model/punycode.h"
#include "model/text_utils.h"

namespace korv {

namespace {

bool IsAsciiLabel(std::u16string_view label) {
    for (char16_t unit : label)
        if (unit >= 128) return false;
    return true;
}

std::string Utf16ToUtf8Lossy(std::u16string_view text) {
    std::string utf8;
    Utf16ToUtf8(text, utf8);
    return utf8;
}

std::u16string Utf8ToUtf16Lossy(std::string_view text) {
    std::u16string utf16;
    Utf8ToUtf16(text, utf16);
    return utf16;
}

bool SurrogatesPairUp(std::u16string_view units) {
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
                return false;
            ++i;
        }
    }
    return true;
}

// The decoded units, or false when text has no "xn--" prefix or does not decode to a
// well-formed label.
bool DecodeAce(std::string_view text, std::u16string& units) {
    if (!StartsWithStr(text, kAcePrefix)) return false;
    return PunycodeDecode(text.substr(kAcePrefix.size()), units) == PunycodeStatus::success &&
           SurrogatesPairUp(units);
}

// Units that pair up (see SurrogatesPairUp) as UTF-8, written straight into `out`.
void PairedUnitsToUtf8(std::u16string_view units, std::string& out) {
    out.resize(units.size() * 3); // a pair of units makes four bytes, any other unit three
    char* p = out.data();
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c < 0x80) {
            *p++ = char(c);
            continue;
        }
        if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
        } else {
            if (c >= 0xD800 && c <= 0xDBFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(units[++i]) - 0xDC00);
                *p++ = char(0xF0 | (c >> 18));
                *p++ = char(0x80 | ((c >> 12) & 0x3F));
            } else {
                *p++ = char(0xE0 | (c >> 12));
            }
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
        }
        *p++ = char(0x80 | (c & 0x3F));
    }
    out.resize(size_t(p - out.data()));
}

} // namespace

std::string LabelToAce(std::u16string_view label) {
    if (IsAsciiLabel(label)) return std::string(label.begin(), label.end());
    std::string ace(kAcePrefix);
    if (PunycodeEncode(label, ace) != PunycodeStatus::success) return Utf16ToUtf8Lossy(label);
    return ace;
}

std::string Utf8ToAce(std::string_view label) {
    if (IsAscii(label)) return std::string(label);
    std::u16string units;
    if (!Utf8ToUtf16(label, units)) return std::string(label);
    std::string ace(kAcePrefix);
    if (PunycodeEncode(units, ace) != PunycodeStatus::success) return std::string(label);
    return ace;
}

std::u16string AceToLabel(std::string_view text) {
    std::u16string units;
    if (!DecodeAce(text, units)) return Utf8ToUtf16Lossy(text);
    return units;
}

std::string AceToUtf8(std::string_view text) {
    std::string utf8;
    AceToUtf8Into(text, utf8);
    return utf8;
}

void AceToUtf8Into(std::string_view text, std::string& out) {
    // Labels of usual length are decoded on the stack.
    constexpr size_t kStackUnits = 256;
    if (StartsWithStr(text, kAcePrefix) && text.size() <= kStackUnits) {
        char16_t units[kStackUnits];
        size_t count = 0;
        if (PunycodeDecode(text.substr(kAcePrefix.size()), units, count) ==
                PunycodeStatus::success &&
            SurrogatesPairUp({units, count})) {
            PairedUnitsToUtf8({units, count}, out);
            return;
        }
        out.assign(text);
        return;
    }
    std::u16string units;
    if (DecodeAce(text, units))
        PairedUnitsToUtf8(units, out);
    else
        out.assign(text);
}

std::string AceToDisplay(std::string_view text) {
    if (!StartsWithStr(text, kAcePrefix)) return std::string(text);
    return AceToUtf8(text);
}

} // namespace korv

/*
 * Converts single labels between Unicode and the "xn--" ACE form with the Punycode codec, in
 * UTF-16 and UTF-8 forms. Encoding first checks for pure ASCII, then turns UTF-8 into UTF-16 units
 * with a strict decoder before Punycode encoding. Decoding strips the prefix, runs the Punycode
 * decoder and rejects unpaired surrogates while writing UTF-8. Labels up to 256 bytes use fixed
 * stack buffers (AceBuffers and the arrays in the Into functions), and longer ones use heap
 * strings. Every failure path returns the input text instead of reporting an error.
 */
#include "model/idn.h"

#include <memory>

#include "base/text_utils.h"
#include "model/punycode.h"

namespace korv {

namespace {

// True for the empty label as well; any unit of 128 or more, surrogates included, makes the label
// non-ASCII.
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

// A low surrogate (DC00–DFFF) met on its own fails, and a high one (D800–DBFF) must be followed by
// a low one, which is then skipped. D83D DE00 passes, while DE00 alone or a trailing D83D gives
// false.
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
    // Only the exact lower-case prefix is accepted; the rest goes to the decoder, and its output
    // must also pass the surrogate check.
    if (!StartsWithStr(text, kAcePrefix)) return false;
    return PunycodeDecode(text.substr(kAcePrefix.size()), units) == PunycodeStatus::success &&
           SurrogatesPairUp(units);
}

// Units as UTF-8 at p (room for three bytes per unit); the end, or null when a surrogate
// does not pair up (see SurrogatesPairUp).
char* PairedUnitsToUtf8(std::u16string_view units, char* p) {
    // One byte below 0x80, two below 0x800, three for other BMP units, and four for a surrogate
    // pair combined into one code point.
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c < 0x80) {
            *p++ = char(c);
            continue;
        }
        // The last continuation byte, which the two-, three- and four-byte forms share, is written
        // after the branch.
        if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
        } else if (c < 0xD800 || c > 0xDFFF) {
            *p++ = char(0xE0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
        } else {
            // A low surrogate first, or a high one not followed by a low one, stops the conversion
            // with null.
            if (c > 0xDBFF || i + 1 == units.size() || units[i + 1] < 0xDC00 ||
                units[i + 1] > 0xDFFF)
                return nullptr;
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as F0 9F
            // 98 80.
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(units[++i]) - 0xDC00);
            *p++ = char(0xF0 | (c >> 18));
            *p++ = char(0x80 | ((c >> 12) & 0x3F));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
        }
        *p++ = char(0x80 | (c & 0x3F));
    }
    return p;
}

// The same lowered (see Utf8Lower) at p, with room for four bytes per unit; the shape is
// that of the text before lowering.
char* PairedUnitsToLowerUtf8(std::u16string_view units, char* p, DecodedAceShape& shape) {
    // Indexed by code point minus 0x80, so lookups cover U+0080 to U+07FF.
    const char32_t* const twoByteLower = TwoByteLowerCases();
    // bytes is the UTF-8 length before lowering, nonAscii collects the high bits of each non-ASCII
    // code point, and lowered records any change.
    size_t bytes = 0;
    char32_t nonAscii = 0;
    bool lowered = false;
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        // Letters of two bytes that stay two bytes (Cyrillic, Greek, most accented letters:
        // nearly every name that is not ASCII) take the short way.
        if (c - 0x80 < 0x780) {
            const char32_t lower = twoByteLower[c - 0x80];
            // Taken only when the lowered letter also needs two bytes; one that lowers into ASCII
            // or past U+07FF goes through the general path below, which looks it up again.
            if (lower - 0x80 < 0x780) {
                bytes += 2;
                nonAscii |= c;
                lowered |= lower != c;
                *p++ = char(0xC0 | (lower >> 6));
                *p++ = char(0x80 | (lower & 0x3F));
                continue;
            }
        }
        char32_t lower = 0;
        if (c < 0x80) {
            lower = char32_t(AsciiLower(char(c)));
            ++bytes;
        } else if (c < 0x800) {
            lower = twoByteLower[c - 0x80];
            // Counts the size before lowering, even when lower needs a different number of bytes.
            bytes += 2;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            if (c > 0xDBFF || i + 1 == units.size() || units[i + 1] < 0xDC00 ||
                units[i + 1] > 0xDFFF)
                return nullptr;
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(units[++i]) - 0xDC00);
            lower = LowerCase(c);
            bytes += 4;
        } else {
            lower = LowerCase(c);
            bytes += 3;
        }
        // Masking off the low seven bits leaves zero for ASCII, so hasNonAscii is true only if
        // some code point is 0x80 or above.
        nonAscii |= c & ~char32_t(0x7F);
        lowered |= lower != c;
        if (lower < 0x80) {
            *p++ = char(lower);
        } else if (lower < 0x800) {
            *p++ = char(0xC0 | (lower >> 6));
            *p++ = char(0x80 | (lower & 0x3F));
        } else {
            p = WriteUtf8(lower, p);
        }
    }
    shape.bytes = bytes;
    // Judged by the first unit, so a leading surrogate pair also counts as non-ASCII.
    shape.startsNonAscii = !units.empty() && units.front() >= 0x80;
    shape.hasNonAscii = nonAscii != 0;
    shape.lowered = lowered;
    return p;
}

void PairedUnitsToUtf8(std::u16string_view units, std::string& out) {
    out.resize(units.size() * 3); // a pair of units makes four bytes, any other unit three
    // Its only caller passes units already checked by SurrogatesPairUp through DecodeAce, so the
    // end is never null here.
    out.resize(size_t(PairedUnitsToUtf8(units, out.data()) - out.data()));
}

// True for bytes 0x80..0xBF, the 10xxxxxx form of every trailing byte in a UTF-8 sequence.
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF) as UTF-16 units
// at `units`, which has room for text.size() units; the count, or -1 for invalid text.
ptrdiff_t Utf8ToUnits(std::string_view text, char16_t* units) {
    // Each branch checks the lead byte range, that enough bytes remain and that the trailing bytes
    // are continuation bytes; anything else, such as a stray continuation byte as lead, gives -1.
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = s + text.size();
    char16_t* out = units;
    while (s < end) {
        const unsigned char lead = *s;
        // Two-byte leads start at 0xC2 because C0 and C1 could only spell overlong forms of ASCII.
        if (lead < 0x80) {
            *out++ = lead;
            ++s;
        } else if (lead >= 0xC2 && lead <= 0xDF && end - s >= 2 && IsContinuation(s[1])) {
            *out++ = char16_t((lead & 0x1F) << 6 | (s[1] & 0x3F));
            s += 2;
        } else if (lead >= 0xE0 && lead <= 0xEF && end - s >= 3 && IsContinuation(s[1]) &&
                   IsContinuation(s[2])) {
            const char32_t c = char32_t((lead & 0x0F) << 12 | (s[1] & 0x3F) << 6 | (s[2] & 0x3F));
            // Three-byte values below 0x800 are overlong, and D800–DFFF are surrogates, which
            // UTF-8 may not carry.
            if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) return -1;
            *out++ = char16_t(c);
            s += 3;
        } else if (lead >= 0xF0 && lead <= 0xF4 && end - s >= 4 && IsContinuation(s[1]) &&
                   IsContinuation(s[2]) && IsContinuation(s[3])) {
            const char32_t c = char32_t((lead & 0x07) << 18 | (s[1] & 0x3F) << 12 |
                                        (s[2] & 0x3F) << 6 | (s[3] & 0x3F));
            // Example: F0 9F 98 80 decodes to 0x1F600 and is stored as D83D DE00; values below
            // 0x10000 are overlong, and leads from F4 90 up exceed U+10FFFF.
            if (c < 0x10000 || c > 0x10FFFF) return -1;
            *out++ = char16_t(0xD800 + ((c - 0x10000) >> 10));
            *out++ = char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
            s += 4;
        } else {
            return -1;
        }
    }
    // Never more units than input bytes, since a pair of units takes four bytes, so text.size()
    // units of room suffice.
    return out - units;
}

// Room for a label's units and its encoding: on the stack for labels of usual length.
class AceBuffers {
public:
    // The byte count bounds the unit count (see Utf8ToUnits); only labels over 256 bytes allocate,
    // and both buffers then move to the heap together.
    explicit AceBuffers(size_t labelBytes) {
        if (labelBytes > kStackBytes) {
            heapUnits_ = std::make_unique<char16_t[]>(labelBytes);
            heapAce_ = std::make_unique<char[]>(PunycodeEncodedBound(labelBytes));
            units_ = heapUnits_.get();
            ace_ = heapAce_.get();
        }
    }
    char16_t* units() { return units_; }
    char* ace() { return ace_; }

private:
    static constexpr size_t kStackBytes = 256;
    char16_t stackUnits_[kStackBytes];
    char stackAce_[PunycodeEncodedBound(kStackBytes)];
    std::unique_ptr<char16_t[]> heapUnits_;
    std::unique_ptr<char[]> heapAce_;
    char16_t* units_ = stackUnits_;
    char* ace_ = stackAce_;
};

} // namespace

std::string LabelToAce(std::u16string_view label) {
    // Each ASCII unit narrows to one char, so u"abc" comes back as "abc".
    if (IsAsciiLabel(label)) return std::string(label.begin(), label.end());
    std::string ace(kAcePrefix);
    // When the encoder fails, the label comes back as UTF-8 without the prefix.
    if (PunycodeEncode(label, ace) != PunycodeStatus::success) return Utf16ToUtf8Lossy(label);
    return ace;
}

std::string Utf8ToAce(std::string_view label) {
    std::string ace;
    AppendUtf8ToAce(label, ace);
    return ace;
}

void AppendUtf8ToAce(std::string_view label, std::string& out) {
    if (IsAscii(label)) {
        out.append(label);
        return;
    }
    AceBuffers buffers(label.size());
    const ptrdiff_t units = Utf8ToUnits(label, buffers.units());
    size_t length = 0;
    // Invalid UTF-8 (units < 0) and encoder failure both append the original bytes.
    if (units < 0 || PunycodeEncode({buffers.units(), size_t(units)}, buffers.ace(), length) !=
                         PunycodeStatus::success) {
        out.append(label);
        return;
    }
    out.append(kAcePrefix);
    out.append(buffers.ace(), length);
}

std::u16string AceToLabel(std::string_view text) {
    std::u16string units;
    // Rejected text is converted from UTF-8 itself rather than coming back empty.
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
    // A limit of 256 bytes on the whole text keeps this path on the stack; text rejected here is
    // returned as it is, with no retry on the heap path.
    if (StartsWithStr(text, kAcePrefix) && text.size() <= kStackUnits) {
        char16_t units[kStackUnits];
        size_t count = 0;
        if (PunycodeDecode(text.substr(kAcePrefix.size()), units, kStackUnits, count) ==
            PunycodeStatus::success) {
            out.resize(count * 3); // a pair of units makes four bytes, any other unit three
            // A null end means an unpaired surrogate and is handled like a decode failure.
            if (char* end = PairedUnitsToUtf8({units, count}, out.data())) {
                out.resize(size_t(end - out.data()));
                return;
            }
        }
        out.assign(text);
        return;
    }
    std::u16string units;
    // Longer texts and texts without the prefix go through DecodeAce, which returns false at once
    // for the latter.
    if (DecodeAce(text, units))
        PairedUnitsToUtf8(units, out);
    else
        out.assign(text);
}

bool AceToLowerUtf8Into(std::string_view text, std::string& out, DecodedAceShape& shape) {
    constexpr size_t kStackUnits = 256;
    // Without the prefix, neither out nor shape is written.
    if (!StartsWithStr(text, kAcePrefix)) return false;
    std::u16string heapUnits;
    char16_t stackUnits[kStackUnits];
    std::u16string_view units;
    // Same 256-byte split as AceToUtf8Into; units views whichever buffer was filled.
    if (text.size() <= kStackUnits) {
        size_t count = 0;
        if (PunycodeDecode(text.substr(kAcePrefix.size()), stackUnits, kStackUnits, count) !=
            PunycodeStatus::success)
            return false;
        units = {stackUnits, count};
    } else {
        // DecodeAce checks the surrogates itself; the stack branch leaves that check to
        // PairedUnitsToLowerUtf8, which returns null for an unpaired one.
        if (!DecodeAce(text, heapUnits)) return false;
        units = heapUnits;
    }
    // Four bytes per unit, one more than PairedUnitsToUtf8 needs, leaves room when a lowered
    // character takes more bytes than the original.
    out.resize(units.size() * 4);
    char* const end = PairedUnitsToLowerUtf8(units, out.data(), shape);
    if (!end) return false;
    out.resize(size_t(end - out.data()));
    return true;
}

std::string AceToDisplay(std::string_view text) {
    // Prefixed text is decoded, or copied unchanged when decoding fails.
    if (!StartsWithStr(text, kAcePrefix)) return std::string(text);
    return AceToUtf8(text);
}

} // namespace korv

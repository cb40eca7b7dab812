/*
 * Byte-level helpers over UTF-8 string_views: trimming, cutting a host out of a URL, case folding,
 * escaping bidirectional controls, and converting between UTF-8 and UTF-16. Decoding goes through
 * utf8proc, except that two-byte sequences are decoded inline and lowered through a table built
 * once from utf8proc's own mapping, which LowerCase, Utf8LowerInto and TwoByteLowerCases all read.
 * Invalid input never stops a function: lowering copies stray bytes unchanged, while the
 * converters put U+FFFD in their place and report false.
 */
#include "base/text_utils.h"

#include <cstdio>

#include <utf8proc.h>

namespace korv {

namespace {

constexpr char32_t kReplacementChar = 0xFFFD;

// Any byte from 128 up counts, so every byte of a UTF-8 sequence survives trimming, as do stray
// bytes that are not UTF-8.
bool IsDomainByte(unsigned char c) {
    return c == '-' || c == '.' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
           (c >= 'a' && c <= 'z') || c >= 128;
}

// Decodes one code point at the start of text; returns its byte length, or 0 when the bytes
// there are not valid UTF-8 (overlong forms, surrogates and truncated sequences included).
size_t DecodeUtf8(std::string_view text, char32_t& codePoint) {
    utf8proc_int32_t decoded = 0;
    const utf8proc_ssize_t length =
        utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                         static_cast<utf8proc_ssize_t>(text.size()), &decoded);
    // Negative results are utf8proc's error codes; they and zero both read as invalid here.
    if (length <= 0) return 0;
    codePoint = static_cast<char32_t>(decoded);
    return static_cast<size_t>(length);
}

// Byte by byte: push_back inlines, where append would call memcpy for every character.
void AppendUtf8(char32_t codePoint, std::string& out) {
    if (codePoint < 0x80) {
        out.push_back(char(codePoint));
        return;
    }
    // Two-byte form: U+00E9 gives lead 0xC0 | (0xE9 >> 6) = C3 here and 0x80 | 0x29 = A9 below.
    if (codePoint < 0x800) {
        out.push_back(char(0xC0 | (codePoint >> 6)));
    } else {
        if (codePoint < 0x10000) {
            out.push_back(char(0xE0 | (codePoint >> 12)));
        } else {
            out.push_back(char(0xF0 | (codePoint >> 18)));
            out.push_back(char(0x80 | ((codePoint >> 12) & 0x3F)));
        }
        // Bits 6 to 11, needed by both the three-byte and the four-byte forms.
        out.push_back(char(0x80 | ((codePoint >> 6) & 0x3F)));
    }
    out.push_back(char(0x80 | (codePoint & 0x3F)));
}

char32_t LowerCodePoint(char32_t codePoint) {
    return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(codePoint)));
}

// Lower case of every two-byte code point (U+0080..U+07FF: Latin, Greek, Cyrillic and more),
// taken from utf8proc once, so that the common non-ASCII names skip the library's lookup.
class TwoByteLowerTable {
public:
    // Fills all 1920 entries up front, so utf8proc is consulted for this range only here.
    TwoByteLowerTable() {
        for (char32_t c = 0x80; c < 0x800; ++c)
            lower_[c - 0x80] = LowerCodePoint(c);
    }
    // Indexes without a check; every caller in this file passes U+0080..U+07FF only.
    char32_t operator()(char32_t codePoint) const { return lower_[codePoint - 0x80]; }
    const char32_t* data() const { return lower_; }

private:
    char32_t lower_[0x800 - 0x80];
};

// A function-local static, so the table is built on the first call, and C++ makes concurrent first
// callers wait for that one construction.
const TwoByteLowerTable& TwoByteLower() {
    static const TwoByteLowerTable table;
    return table;
}

// Decodes a valid two-byte sequence at the start of text; false for anything else.
bool DecodeTwoByteUtf8(std::string_view text, char32_t& codePoint) {
    if (text.size() < 2) return false;
    const auto lead = static_cast<unsigned char>(text[0]);
    const auto next = static_cast<unsigned char>(text[1]);
    // Leads C0 and C1 could only give overlong forms of ASCII, and leads from E0 up start longer
    // sequences; all of those go to the general decoder.
    if (lead < 0xC2 || lead > 0xDF || (next & 0xC0) != 0x80) return false;
    // Example: D0 9F gives 0x10 << 6 | 0x1F = U+041F.
    codePoint = char32_t((lead & 0x1F) << 6 | (next & 0x3F));
    return true;
}

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

bool StartsWithText(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    // A head of exactly prefix.size() bytes is compared, so a non-ASCII prefix matches only when
    // both lowered forms are the same bytes; a cut inside a sequence leaves its bytes copied raw
    // by Utf8Lower.
    const std::string_view head = text.substr(0, prefix.size());
    if (IsAscii(head) && IsAscii(prefix)) return EqualsIgnoringAsciiCase(head, prefix);
    return Utf8Lower(head) == Utf8Lower(prefix);
}

std::string_view TrimToDomainCharsView(std::string_view text) {
    while (!text.empty() && !IsDomainByte(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && !IsDomainByte(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

std::string TrimToDomainChars(std::string_view text) {
    return std::string(TrimToDomainCharsView(text));
}

std::string_view HostOfUrlView(std::string_view text) {
    if (const size_t scheme = text.find("://"); scheme != std::string_view::npos)
        text.remove_prefix(scheme + 3);
    if (const size_t slash = text.find('/'); slash != std::string_view::npos)
        text = text.substr(0, slash);
    if (const size_t colon = text.find(':'); colon != std::string_view::npos)
        text = text.substr(0, colon);
    return text;
}

std::string HostOfUrl(std::string_view text) {
    return std::string(HostOfUrlView(text));
}

std::string_view TrimControlsAndSpaces(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) < 33)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) < 33)
        text.remove_suffix(1);
    return text;
}

std::string_view Utf8Prefix(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    const auto continues = [&](size_t at) { return (uint8_t(text[at]) & 0xC0) == 0x80; };
    // Back over the continuation bytes of the sequence the cut falls in; bytes that are
    // not UTF-8 at all are cut where they stand.
    size_t end = maxBytes;
    // Example: "aé" is 61 C3 A9; with maxBytes 2, text[2] = A9 continues, so end steps back to 1,
    // where C3 does not, and the result is "a". At most three steps, since no sequence is longer
    // than four bytes.
    for (int step = 0; step < 3 && end > 0 && continues(end); ++step)
        --end;
    // Still on a continuation byte after three steps, or at the start: no sequence to keep whole,
    // so the cut stays at maxBytes.
    if (continues(end)) end = maxBytes;
    return text.substr(0, end);
}

namespace {

// The code point of the bidirectional control whose UTF-8 form starts at text[i], or 0.
char32_t bidiControlAt(std::string_view text, size_t i) {
    const auto byte = [text](size_t at) { return static_cast<unsigned char>(text[at]); };
    if (byte(i) == 0xD8) // U+061C: D8 9C
        return i + 1 < text.size() && byte(i + 1) == 0x9C ? U'\u061C' : 0;
    // Every other control is three bytes starting with E2, and both trail bytes must exist; the
    // point is the low six bits of each trail byte on top of 0x2000, e.g. E2 80 AE gives 0x2000 |
    // 0x2E = U+202E.
    if (byte(i) != 0xE2 || i + 2 >= text.size()) return 0;
    const char32_t point = char32_t(0x2000 | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F));
    if ((byte(i + 1) & 0xC0) != 0x80 || (byte(i + 2) & 0xC0) != 0x80) return 0;
    const bool control = point == 0x200E || point == 0x200F || (point >= 0x202A && point <= 0x202E) ||
                         (point >= 0x2066 && point <= 0x2069);
    return control ? point : 0;
}

} // namespace

std::string VisibleBidiControls(std::string_view text) {
    std::string out;
    size_t copied = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t point = bidiControlAt(text, i);
        if (point == 0) continue;
        // The output buffer is used only once a control is found; copied marks the first byte not
        // yet appended to out.
        if (out.empty()) out.reserve(text.size() + 16);
        out.append(text.substr(copied, i - copied));
        char escaped[16];
        std::snprintf(escaped, sizeof escaped, "<U+%04X>", unsigned(point));
        out += escaped;
        // Skips the rest of the sequence: U+061C is two bytes, the others three; the loop's ++i
        // then lands on the byte after it.
        i += point == U'\u061C' ? 1 : 2;
        copied = i + 1;
    }
    // No control found: the text comes back unchanged, without going through the buffer.
    if (copied == 0) return std::string(text);
    out.append(text.substr(copied));
    return out;
}

bool IsWebAddress(std::string_view text) {
    const auto startsWith = [text](std::string_view prefix) {
        return text.size() > prefix.size() &&
               EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
    };
    return startsWith("http://") || startsWith("https://");
}

bool IsAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 128) return false;
    return true;
}

std::string AsciiLowered(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = AsciiLower(c);
    return lower;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

std::string Utf8Lower(std::string_view text) {
    std::string lower;
    Utf8LowerInto(text, lower);
    return lower;
}

const char32_t* TwoByteLowerCases() {
    return TwoByteLower().data();
}

// The same three routes as Utf8LowerInto: ASCII by AsciiLower, two-byte points from the table, the
// rest from utf8proc.
char32_t LowerCase(char32_t codePoint) {
    if (codePoint < 0x80) return char32_t(AsciiLower(char(codePoint)));
    if (codePoint < 0x800) return TwoByteLower()(codePoint);
    return LowerCodePoint(codePoint);
}

char* WriteUtf8(char32_t codePoint, char* p) {
    if (codePoint < 0x80) {
        *p++ = char(codePoint);
    } else if (codePoint < 0x800) {
        *p++ = char(0xC0 | (codePoint >> 6));
        *p++ = char(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        *p++ = char(0xE0 | (codePoint >> 12));
        *p++ = char(0x80 | ((codePoint >> 6) & 0x3F));
        *p++ = char(0x80 | (codePoint & 0x3F));
    } else {
        *p++ = char(0xF0 | (codePoint >> 18));
        *p++ = char(0x80 | ((codePoint >> 12) & 0x3F));
        *p++ = char(0x80 | ((codePoint >> 6) & 0x3F));
        *p++ = char(0x80 | (codePoint & 0x3F));
    }
    return p;
}

void Utf8LowerInto(std::string_view text, std::string& out) {
    // ASCII text in one pass, through a pointer that the stores cannot move.
    out.resize(text.size());
    char* const ascii = out.data();
    size_t done = 0;
    while (done < text.size() && static_cast<unsigned char>(text[done]) < 128) {
        ascii[done] = AsciiLower(text[done]);
        ++done;
    }
    // All-ASCII text ends here with out exactly text.size() bytes long.
    if (done == text.size()) return;
    const TwoByteLowerTable& twoByteLower = TwoByteLower();
    // Written through a pointer: names are lowered by the million. A simple case mapping
    // makes at most three bytes of two, so the text grows by half at most.
    // The ASCII head is done already.
    out.resize(text.size() + text.size() / 2 + 4);
    char* p = out.data() + done;
    text.remove_prefix(done);
    while (!text.empty()) {
        const char c = text.front();
        char32_t codePoint = 0;
        size_t length = 1;
        if (static_cast<unsigned char>(c) < 128) {
            *p++ = AsciiLower(c);
        } else if (DecodeTwoByteUtf8(text, codePoint)) {
            // A two-byte letter may lower to a point of another length; a result outside
            // U+0080..U+07FF goes through WriteUtf8.
            codePoint = twoByteLower(codePoint);
            length = 2;
            if (codePoint >= 0x80 && codePoint < 0x800) {
                *p++ = char(0xC0 | (codePoint >> 6));
                *p++ = char(0x80 | (codePoint & 0x3F));
            } else {
                p = WriteUtf8(codePoint, p);
            }
        } else if ((length = DecodeUtf8(text, codePoint)) != 0) {
            p = WriteUtf8(LowerCodePoint(codePoint), p);
        } else {
            *p++ = c; // not UTF-8: keep the byte, never lose data
            length = 1;
        }
        text.remove_prefix(length);
    }
    out.resize(size_t(p - out.data()));
}

bool Utf8ToUtf16(std::string_view text, std::u16string& out) {
    out.clear();
    out.reserve(text.size());
    bool valid = true;
    while (!text.empty()) {
        char32_t codePoint = 0;
        size_t length = DecodeUtf8(text, codePoint);
        // Each invalid byte becomes one U+FFFD and decoding resumes at the next byte, so a broken
        // three-byte sequence can give up to three of them.
        if (length == 0) {
            valid = false;
            codePoint = kReplacementChar;
            length = 1;
        }
        // Above U+FFFF a surrogate pair is written: U+1F600 gives offset 0xF600, so D83D then
        // DE00.
        if (codePoint >= 0x10000) {
            const char32_t offset = codePoint - 0x10000;
            out += char16_t(0xD800 + (offset >> 10));
            out += char16_t(0xDC00 + (offset & 0x3FF));
        } else {
            out += char16_t(codePoint);
        }
        text.remove_prefix(length);
    }
    return valid;
}

bool Utf16ToUtf8(std::u16string_view text, std::string& out) {
    out.clear();
    // Three bytes is the most a single unit can need; a pair of units makes four bytes from two
    // units.
    out.reserve(text.size() * 3);
    bool valid = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        char32_t codePoint = unit;
        // A high surrogate followed by a low one forms a pair, and both units are consumed.
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            codePoint = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            valid = false;
            codePoint = kReplacementChar;
        }
        AppendUtf8(codePoint, out);
    }
    return valid;
}

} // namespace korv

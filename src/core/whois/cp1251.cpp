/*
 * Turns Windows-1251 bytes into UTF-8. Bytes below 0x80 pass through unchanged, and the rest are
 * looked up in a 128-entry table of code points and encoded as two or three UTF-8 bytes.
 * Cp1251OrUtf8ToUtf8 first runs a strict UTF-8 check over the whole text and converts only when
 * that check fails, so text already in UTF-8 comes back byte for byte.
 */
#include "whois/cp1251.h"

#include <cstdint>

namespace korv {
namespace {

// Code points of bytes 0x80..0xFF.
constexpr char16_t kHighHalf[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, // F8
};

void AppendUtf8(std::string& out, char16_t cp) {
    // Only table values reach here, all at least 0x80 and below 0x10000, so two or three bytes
    // always suffice. For example, 0x0410 gives 0xD0 0x90, and 0x2122 gives 0xE2 0x84 0xA2.
    if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
    }
    out += char(0x80 | (cp & 0x3F));
}

// Strict: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
        const uint8_t lead = byte(i);
        size_t length;
        uint32_t minimum;
        if (lead < 0x80)
            length = 1, minimum = 0;
        else if (lead >= 0xC2 && lead <= 0xDF)
            length = 2, minimum = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3, minimum = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4, minimum = 0x10000;
        else
            return false;
        // A lead byte whose continuation bytes would run past the end makes the whole text
        // invalid.
        if (i + length > s.size()) return false;
        // Keeps the lead byte's payload bits: 0x1F for two-byte forms, 0x0F for three, 0x07 for
        // four.
        uint32_t cp = lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (byte(i + k) & 0x3F);
        }
        // The minimum rejects overlong forms: E0 80 80 decodes to 0, which is below 0x800. F4 90
        // 80 80 decodes to 0x110000, above the limit, and ED A0 80 decodes to the surrogate
        // 0xD800.
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

} // namespace

std::string Cp1251ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte < 0x80)
            out += c;
        else
            AppendUtf8(out, kHighHalf[byte - 0x80]);
    }
    return out;
}

std::string Cp1251OrUtf8ToUtf8(std::string_view text) {
    // Empty or pure ASCII text is valid UTF-8 and comes back unchanged, which is also what the
    // conversion would give.
    return IsValidUtf8(text) ? std::string(text) : Cp1251ToUtf8(text);
}

} // namespace korv

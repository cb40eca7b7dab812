/*
 * Strict UTF-8 checking. ValidUtf8SequenceLength decodes one sequence from its lead byte and
 * rejects bad leads, truncation, bytes that are not continuations, overlong forms, surrogates and
 * values above U+10FFFF. IsValidUtf8 steps through the text by the lengths it returns.
 */
#include "base/utf8_validation.h"

#include <cstdint>

namespace korv {

// at must be below text.size(), since the lead byte is read unchecked.
size_t ValidUtf8SequenceLength(std::string_view text, size_t at) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t lead = byte(at);
    if (lead < 0x80) return 1;
    size_t length = 0;
    uint32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, minimum = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, minimum = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, minimum = 0x10000;
    else
        return 0;
    if (at + length > text.size()) return 0;
    // Keeps the payload bits of the lead: 0x7F >> 2 = 0x1F, 0x7F >> 3 = 0x0F, 0x7F >> 4 = 0x07.
    uint32_t codePoint = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte(at + k) & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t length = ValidUtf8SequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

} // namespace korv

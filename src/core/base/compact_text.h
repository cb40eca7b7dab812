#pragma once
// A text cell of the domain list: one pointer, null for the empty text, else a heap
// block holding a 32-bit length and the bytes. A million rows with mostly empty text
// columns then cost 8 bytes per empty cell and one small allocation per filled one.

#include <cstdint>
#include <cstring>
#include <string_view>

namespace korv {

using CompactText = char*;

// Null for an empty text. Texts longer than 4 GiB - 1 are cut (no cell comes near it).
CompactText NewCompactText(std::string_view text);
void FreeCompactText(CompactText text);

inline std::string_view CompactTextView(const char* text) {
    if (!text) return {};
    uint32_t length;
    std::memcpy(&length, text, sizeof length);
    return {text + sizeof length, length};
}

} // namespace korv

#include "base/compact_text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace korv {

CompactText NewCompactText(std::string_view text) {
    if (text.empty()) return nullptr;
    const uint32_t length =
        uint32_t(std::min<size_t>(text.size(), std::numeric_limits<uint32_t>::max() - 8));
    char* block = static_cast<char*>(std::malloc(sizeof length + length));
    if (!block) throw std::bad_alloc();
    std::memcpy(block, &length, sizeof length);
    std::memcpy(block + sizeof length, text.data(), length);
    return block;
}

void FreeCompactText(CompactText text) {
    std::free(text);
}

} // namespace korv

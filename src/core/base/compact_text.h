#pragma once
// A text cell of the domain list: one pointer, null for the empty text, else a block
// holding a 32-bit length and the bytes. A million rows with mostly empty text columns
// then cost 8 bytes per empty cell and one small allocation per filled one.
//
// Cells of a loaded document come from a CompactTextArena instead: a million rows of
// texts in a few large blocks, without an allocation per cell. An arena cell starts at
// an odd address, which no heap block does (malloc aligns to at least 16), so a cell
// tells its owner by its pointer alone: FreeCompactText passes arena cells over without
// touching their bytes, and the arena releases them all at once.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace korv {

using CompactText = char*;

// Texts longer than this are cut (no cell comes near it).
inline constexpr uint32_t kMaxCompactTextLength = 0x7FFFFFFFu;

// Null for an empty text; else a heap cell the caller owns.
CompactText NewCompactText(std::string_view text);
inline bool IsArenaText(const char* text) {
    return (reinterpret_cast<uintptr_t>(text) & 1) != 0;
}

// Frees a heap cell; null and arena cells are left alone.
inline void FreeCompactText(CompactText text) {
    if (!IsArenaText(text)) std::free(text);
}

inline std::string_view CompactTextView(const char* text) {
    if (!text) return {};
    uint32_t length;
    std::memcpy(&length, text, sizeof length);
    return {text + sizeof length, length};
}

// Cells that live until Release (or the arena's end), whoever holds them. Single-threaded.
class CompactTextArena {
public:
    CompactTextArena() = default;
    CompactTextArena(const CompactTextArena&) = delete;
    CompactTextArena& operator=(const CompactTextArena&) = delete;

    // Null for an empty text.
    CompactText Add(std::string_view text) {
        if (text.empty()) return nullptr;
        const size_t length = std::min<size_t>(text.size(), kMaxCompactTextLength);
        const size_t need = 1 + sizeof(uint32_t) + length; // 1: room to start at an odd address
        if (need > size_t(end_ - next_)) grow(need);
        char* cell = next_ + (~reinterpret_cast<uintptr_t>(next_) & 1);
        const uint32_t length32 = uint32_t(length);
        std::memcpy(cell, &length32, sizeof length32);
        std::memcpy(cell + sizeof length32, text.data(), length);
        next_ = cell + sizeof length32 + length;
        return cell;
    }
    // Frees every block: the cells handed out are gone.
    void Release();
    // Exchanges the blocks: cells handed out stay valid, now owned by the other arena.
    void Swap(CompactTextArena& other) noexcept {
        blocks_.swap(other.blocks_);
        std::swap(next_, other.next_);
        std::swap(end_, other.end_);
    }

private:
    void grow(size_t need);
    struct FreeBlock {
        void operator()(char* block) const { std::free(block); }
    };

    std::vector<std::unique_ptr<char, FreeBlock>> blocks_;
    char* next_ = nullptr;
    char* end_ = nullptr;
    size_t blockSize_ = 0;
};

} // namespace korv

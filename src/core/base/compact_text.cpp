#include "base/compact_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace korv {

static_assert(alignof(std::max_align_t) >= 2, "heap cells must start at even addresses");

namespace {

// Blocks grow from small (a list of a few loaded rows stays small) to a size that keeps
// their count low for millions of rows.
constexpr size_t kFirstArenaBlock = size_t(64) << 10;
constexpr size_t kLargestArenaBlock = size_t(4) << 20;
// Blocks of this size and up are aligned to it and asked to be backed by huge pages, so
// filling them costs one page fault per 2 MB rather than one per 4 KB.
constexpr size_t kHugePage = size_t(2) << 20;

// Released with std::free.
char* newArenaBlock(size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (size >= kHugePage) {
        char* block = static_cast<char*>(std::aligned_alloc(kHugePage, size));
        if (block) ::madvise(block, size, MADV_HUGEPAGE); // a hint: refused, the block still works
        return block;
    }
#endif
    return static_cast<char*>(std::malloc(size));
}

} // namespace

CompactText NewCompactText(std::string_view text) {
    if (text.empty()) return nullptr;
    const uint32_t length = uint32_t(std::min<size_t>(text.size(), kMaxCompactTextLength));
    char* block = static_cast<char*>(std::malloc(sizeof length + length));
    if (!block) throw std::bad_alloc();
    std::memcpy(block, &length, sizeof length);
    std::memcpy(block + sizeof length, text.data(), length);
    return block;
}

void CompactTextArena::grow(size_t need) {
    blockSize_ = std::clamp(blockSize_ * 2, kFirstArenaBlock, kLargestArenaBlock);
    size_t size = std::max(need, blockSize_);
    if (size >= kHugePage) size = (size + kHugePage - 1) / kHugePage * kHugePage;
    std::unique_ptr<char, FreeBlock> block(newArenaBlock(size));
    if (!block) throw std::bad_alloc();
    blocks_.push_back(std::move(block));
    next_ = blocks_.back().get();
    end_ = next_ + size;
}

void CompactTextArena::Release() {
    blocks_.clear();
    blocks_.shrink_to_fit();
    next_ = end_ = nullptr;
    blockSize_ = 0;
}

} // namespace korv

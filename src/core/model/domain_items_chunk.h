#pragma once
// The storage of kChunkRows rows of a domain list; private to the list's own files.

#include <atomic>
#include <cstdint>
#include <memory>

#include "model/domain_items.h"

namespace korv {

struct TDomainItems::Chunk {
    static constexpr int kWords = kChunkRows / 64;

    Chunk(size_t fieldCount, size_t sourceCount) : blocks(new std::atomic<void*>[fieldCount]()) {
        resizePending(sourceCount);
    }
    void resizePending(size_t sourceCount) {
        pendingCount.reset(new std::atomic<int>[sourceCount]());
        pendingBits.reset(new std::atomic<uint64_t>[sourceCount * kWords]());
    }

    // One block of kChunkRows cells per field; null while every cell holds the default.
    std::unique_ptr<std::atomic<void*>[]> blocks;
    std::atomic<uint8_t> deleted[kChunkRows]{};
    // Rows marked changed and not yet drained, a bit each.
    std::atomic<uint64_t> changed[kWords]{};
    // Per source, the rows a pass offers (state below rcNotRequested): how many, and a
    // bit each at [source * kWords + word]. A writer that makes a row pending sets its
    // bit after the state; only a sweep clears bits, before it reads the states. So a
    // pending row always has its bit, and a stale bit costs one look.
    std::unique_ptr<std::atomic<int>[]> pendingCount;
    std::unique_ptr<std::atomic<uint64_t>[]> pendingBits;
};

} // namespace korv

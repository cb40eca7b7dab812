#pragma once
// Lets another thread follow a long read of a file (a document, a name list) and stop it.

#include <atomic>
#include <cstdint>

namespace korv {

struct ReadControl {
    const std::atomic<bool>* cancel = nullptr;  // set to stop at the next check
    std::atomic<uint64_t>* bytesRead = nullptr; // how far reading has come, now and then

    bool cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
    void report(uint64_t bytes) const {
        if (bytesRead) bytesRead->store(bytes, std::memory_order_relaxed);
    }
};

} // namespace korv

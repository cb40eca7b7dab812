#pragma once
// Lets a window run a generator off its own thread: it asks for a stop through `cancel`
// and reads progress from `produced` while the generator runs.

#include <atomic>
#include <cstdint>

namespace korv {

struct GenerationControl {
    const std::atomic<bool>* cancel = nullptr;      // set by another thread to stop early
    std::atomic<std::uint64_t>* produced = nullptr; // items made so far

    bool cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
    // Called for every item made; publishes and polls only every few thousand items,
    // so that the loops stay as fast as without a control. True means stop.
    bool tick(std::uint64_t made) const {
        if ((made & (kTickEvery - 1)) != 0) return false;
        if (produced) produced->store(made, std::memory_order_relaxed);
        return cancelled();
    }
    void finish(std::uint64_t made) const {
        if (produced) produced->store(made, std::memory_order_relaxed);
    }

    static constexpr std::uint64_t kTickEvery = 4096;
};

} // namespace korv

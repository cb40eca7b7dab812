/*
 * A mutex-guarded task queue that post fills from any thread and the main thread drains. Tasks
 * always run outside the lock, so a running task can post again without a deadlock.
 */
#include "engine/dispatcher.h"

namespace korv {

void LoopDispatcher::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    queued_.notify_one();
}

int LoopDispatcher::runPending() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // The swap takes the whole queue in one locked step; tasks posted while this batch runs
        // wait for the next call.
        batch.swap(tasks_);
    }
    for (auto& task : batch)
        task();
    return int(batch.size());
}

void LoopDispatcher::runFor(std::chrono::milliseconds timeout) {
    runUntil([] { return false; }, timeout);
}

bool LoopDispatcher::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
                              std::chrono::milliseconds poll) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            // Wakes for a new task or after at most poll, or after what is left of the timeout,
            // then runs a single task so that done() is checked again between tasks.
            queued_.wait_for(lock,
                             std::min<std::chrono::steady_clock::duration>(poll, deadline - now),
                             [&] { return !tasks_.empty(); });
            if (tasks_.empty()) continue;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
    return true;
}

} // namespace korv

#pragma once
// How the core reaches the user-interface thread. Each front end supplies one:
// the desktop program posts to the Qt main thread; the command line and the tests
// run a LoopDispatcher on their main thread.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace korv {

class Dispatcher {
public:
    virtual ~Dispatcher() = default;
    // Queues `task` for the main thread without waiting (a worker's end). Workers
    // never wait for the main thread, so there is no blocking variant.
    virtual void post(std::function<void()> task) = 0;
};

// A plain queue that the main thread drains with run...() calls.
class LoopDispatcher : public Dispatcher {
public:
    void post(std::function<void()> task) override;

    // Runs what is queued now; returns the number of tasks run.
    int runPending();
    // Runs tasks as they come until `timeout` has passed.
    void runFor(std::chrono::milliseconds timeout);
    // Runs tasks until `done` returns true (checked after every task and at least
    // every `poll`), or until `timeout`; returns done().
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
                  std::chrono::milliseconds poll = std::chrono::milliseconds(10));

private:
    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::function<void()>> tasks_;
};

} // namespace korv

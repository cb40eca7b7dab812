#pragma once
// How the core reaches the user-interface thread. Each front end supplies one:
// the desktop program posts to the Qt main thread; the command line and the tests
// run a LoopDispatcher on their main thread.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace korv {

class Dispatcher {
public:
    virtual ~Dispatcher() = default;
    // Runs `task` on the main thread and waits for it (a worker announcing a row).
    // Called on the main thread itself, it runs `task` at once.
    virtual void invoke(std::function<void()> task) = 0;
    // Queues `task` for the main thread without waiting (a worker's end).
    virtual void post(std::function<void()> task) = 0;
    // True on the main thread.
    virtual bool onMainThread() const = 0;
    // Main thread only: runs queued tasks for up to `maxWaitMs` (used while the main
    // thread waits for workers that may need it to finish).
    virtual void processEvents(int maxWaitMs) = 0;
};

// A plain queue that the main thread drains with run...() calls.
class LoopDispatcher : public Dispatcher {
public:
    LoopDispatcher() : mainThread_(std::this_thread::get_id()) {}

    void invoke(std::function<void()> task) override;
    void post(std::function<void()> task) override;
    bool onMainThread() const override { return std::this_thread::get_id() == mainThread_; }
    void processEvents(int maxWaitMs) override { runFor(std::chrono::milliseconds(maxWaitMs)); }

    // Runs what is queued now; returns the number of tasks run.
    int runPending();
    // Runs tasks as they come until `timeout` has passed.
    void runFor(std::chrono::milliseconds timeout);
    // Runs tasks until `done` returns true (checked after every task and at least
    // every `poll`), or until `timeout`; returns done().
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
                  std::chrono::milliseconds poll = std::chrono::milliseconds(10));

private:
    std::thread::id mainThread_;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::function<void()>> tasks_;
};

} // namespace korv

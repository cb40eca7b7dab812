#pragma once
// A thread with a stack size of our choosing, one priority step below the process:
// the only place in the engine that knows the operating system's threads.

#include <cstddef>

namespace korv {

class NativeThread {
public:
    using Body = void (*)(void* argument);

    NativeThread() = default;
    ~NativeThread() { Join(); }
    NativeThread(const NativeThread&) = delete;
    NativeThread& operator=(const NativeThread&) = delete;

    // Runs body(argument) on a new thread. False when no thread could be made.
    bool Start(size_t stackBytes, Body body, void* argument);
    // Waits for the body to return; does nothing when not started or already joined.
    void Join();

private:
    unsigned long handle_ = 0;
    bool running_ = false;
};

} // namespace korv

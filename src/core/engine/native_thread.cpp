/*
 * Starts a POSIX thread with a chosen stack size and runs a plain function pointer on it at one
 * nice step below the caller. Start hands the body and its argument to the new thread through a
 * heap record, which the thread copies and frees before lowering its own priority and calling the
 * body. Join waits for the thread once and clears the running flag, so the destructor's Join then
 * does nothing.
 */
#include "engine/native_thread.h"

#include <algorithm>
#include <cerrno>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace korv {
namespace {

// The handle is kept in an unsigned long, and this check stops a build where a pthread_t is larger
// than that slot.
static_assert(sizeof(pthread_t) <= sizeof(unsigned long), "a thread handle fits its slot");

struct Launch {
    NativeThread::Body body;
    void* argument;
};

// One step below the process's priority, for this thread only (Linux threads carry
// their own nice value).
void lowerThreadPriority() {
    const pid_t tid = pid_t(::syscall(SYS_gettid));
    // getpriority can return -1 as a real nice value, so only a changed errno tells that the call
    // failed.
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, id_t(tid));
    // Nice values stop at 19: a current 0 becomes 1, and a current 19 stays 19.
    if (errno == 0) ::setpriority(PRIO_PROCESS, id_t(tid), std::min(current + 1, 19));
}

void* threadMain(void* launchPointer) {
    // The record is copied out before it is deleted, because once pthread_create succeeded this
    // thread owns it.
    const Launch launch = *static_cast<Launch*>(launchPointer);
    delete static_cast<Launch*>(launchPointer);
    lowerThreadPriority();
    launch.body(launch.argument);
    return nullptr;
}

} // namespace

bool NativeThread::Start(size_t stackBytes, Body body, void* argument) {
    // A second Start before Join is refused, so the one handle slot is never overwritten while a
    // thread runs.
    if (running_) return false;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_attr_setstacksize(&attributes, stackBytes);
    auto* launch = new Launch{body, argument};
    pthread_t thread{};
    running_ = pthread_create(&thread, &attributes, &threadMain, launch) == 0;
    pthread_attr_destroy(&attributes);
    if (!running_) {
        // The thread never ran, so Start still owns the record and must free it.
        delete launch;
        return false;
    }
    handle_ = static_cast<unsigned long>(thread);
    return true;
}

void NativeThread::Join() {
    if (!running_) return;
    pthread_join(static_cast<pthread_t>(handle_), nullptr);
    running_ = false;
}

} // namespace korv

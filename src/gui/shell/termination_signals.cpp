/*
 * Turns SIGTERM, SIGINT and SIGHUP into a Qt signal. The handler writes the signal's number as one
 * byte to a pipe, and a socket notifier on the pipe's read end calls readPipe in the event loop,
 * which emits terminationRequested. The pipe is global because the handler can reach nothing else.
 */
#include "shell/termination_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace korv {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// Read end in [0], write end in [1]; -1 until the pipe exists.
int pipeFds[2] = {-1, -1};

// Async-signal-safe: write() and errno only.
extern "C" void onTerminationSignal(int signalNumber) {
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // The write end is non-blocking, so with the pipe full the byte is dropped rather than
    // stalling the handler.
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
    errno = savedErrno;
}

bool makePipe() {
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    return true;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    // A pipe made by an earlier object is reused.
    if (pipeFds[0] < 0 && !makePipe()) return; // no pipe: the default actions stay
    notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupted instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kSignals) ::sigaction(signalNumber, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    RestoreDefaultActions();
}

void TerminationSignals::RestoreDefaultActions() {
    for (const int signalNumber : kSignals) std::signal(signalNumber, SIG_DFL);
}

void TerminationSignals::readPipe() {
    unsigned char byte = 0;
    int received = 0;
    while (::read(pipeFds[0], &byte, 1) == 1) received = byte;
    if (received != 0) emit terminationRequested(received);
}

} // namespace korv

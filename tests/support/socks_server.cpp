/*
 * Runs a microsocks child on loopback for proxy tests. start picks a port that was free a moment
 * ago, spawns the program with its output discarded, then probes until the port accepts a TCP
 * connection or the child exits; a child that exits or never listens is reaped and another port
 * tried, up to kLaunchAttempts times. pid_ and port_ are set only while a started server runs, and
 * error_ keeps the last failure text. stop runs at the beginning of start and in the destructor,
 * so one object runs at most one child.
 */
#include "support/socks_server.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// posix_spawnp takes the environment explicitly; passing environ gives the child this process's
// environment.
extern char** environ;

namespace korv::test {

namespace {

constexpr const char* kProgram = "microsocks";
constexpr int kLaunchAttempts = 5;
constexpr auto kStartTimeout = std::chrono::seconds(10);

sockaddr_in LoopbackAddress(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// The port is free when we look; microsocks may still lose it to someone else, which
// start() notices and answers with another port.
uint16_t FindFreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    // Binding to port 0 lets the kernel pick; getsockname then reads back which one. Any failed
    // step returns 0.
    sockaddr_in address = LoopbackAddress(0);
    socklen_t length = sizeof address;
    uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

// A completed connect means something listens on the port; nothing is sent and the socket is
// closed at once.
bool AcceptsConnections(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const sockaddr_in address = LoopbackAddress(port);
    const bool accepted =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return accepted;
}

} // namespace

SocksServer::~SocksServer() {
    stop();
}

uint16_t SocksServer::start(const std::string& user, const std::string& password) {
    stop();
    for (int attempt = 0; attempt < kLaunchAttempts; ++attempt) {
        const uint16_t port = FindFreePort();
        // A failed port lookup still uses up an attempt; if every attempt fails this way, error()
        // reads "no free port".
        if (port == 0) {
            error_ = "no free port";
            continue;
        }
        // A spawn failure is not retried, since another port would not change it.
        if (!launch(port, user, password)) return 0;
        if (waitUntilListening(port)) {
            port_ = port;
            error_.clear();
            return port_;
        }
        // Kills and reaps the child that runs but never listened before trying the next port.
        stop();
    }
    return 0;
}

bool SocksServer::launch(uint16_t port, const std::string& user, const std::string& password) {
    std::vector<std::string> arguments = {kProgram, "-i", "127.0.0.1", "-p", std::to_string(port)};
    // Authentication options are added only with a user name; with a user and an empty password,
    // -P gets an empty value.
    if (!user.empty()) arguments.insert(arguments.end(), {"-u", user, "-P", password});
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // It logs every client; a failed start shows as an early exit instead.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // posix_spawnp returns its error number instead of setting errno, hence strerror(rc).
    const int rc = posix_spawnp(&pid_, kProgram, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        pid_ = -1;
        error_ = std::string("cannot run ") + kProgram + ": " + std::strerror(rc);
        return false;
    }
    return true;
}

bool SocksServer::waitUntilListening(uint16_t port) {
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // WNOHANG returns at once; getting pid_ back means the child ended before listening, and
        // that call has reaped it.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            error_ = std::string(kProgram) + " exited at start";
            return false;
        }
        if (AcceptsConnections(port)) return true;
        // With 20 ms between probes, the 10 s timeout allows roughly 500 probes.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error_ = std::string(kProgram) + " did not start listening";
    return false;
}

void SocksServer::stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        // Retries only when a signal interrupted the wait; it blocks until microsocks exits after
        // SIGTERM, so no zombie is left behind.
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // Cleared even when no child ran, so port() reads 0 after any stop.
    pid_ = -1;
    port_ = 0;
}

} // namespace korv::test

/*
 * Starts the fakerdap server as a child process on port 0 and reads the port it reports through a
 * pipe wired to its stdout. Unless --plain is among the arguments, a CA and a server certificate
 * are made first with a script and passed to the server. Every request is logged as one JSON line
 * in the fixture's temporary folder, and requests() reads those lines back. stop sends SIGTERM,
 * waits up to five seconds and then sends SIGKILL. The destructor calls stop and turns a positive
 * exit code into a gtest failure.
 */
#include "support/fake_rdap.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

extern char** environ;

namespace korv::test {
namespace {

// How long the server may take to print its port line, in milliseconds.
constexpr int kStartTimeoutMs = 10000;

// posix_spawnp searches PATH, which lets MakeTestCertificates start a bare "sh". A stdoutFd below
// zero leaves the child's stdout as the test's own.
pid_t Spawn(const std::vector<std::string>& args, int stdoutFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    // The child closes every descriptor above stderr, including the pipe's read end and any
    // sockets the test holds.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(error));
    return pid;
}

// A death by signal maps to 128 plus the signal number, as shells do, so SIGKILL (9) gives 137.
int ExitCode(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Reads until a newline has arrived, with each poll waiting only for what is left of one deadline.
// A poll timeout, a poll error or a read at end-of-file throws.
uint16_t ReadPort(int fd) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    while (line.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&readable, 1, int(left.count())) <= 0)
            throw std::runtime_error("fakerdap did not report its port in time");
        char buffer[64];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) throw std::runtime_error("fakerdap ended before reporting its port");
        line.append(buffer, std::size_t(n));
    }
    // atoi stops at the newline, so "40123\n" gives 40123. Text that is not a number gives 0,
    // which the range check rejects.
    const int port = std::atoi(line.c_str());
    if (port <= 0 || port > 65535) throw std::runtime_error("fakerdap reported a bad port: " + line);
    return uint16_t(port);
}

} // namespace

void MakeTestCertificates(const std::string& dir) {
    // Passing -1 leaves the script's output on the test's stdout, and the exit code is checked
    // only after waiting for the script.
    const pid_t pid = Spawn({"sh", KORV_MAKE_TEST_CERTS_PATH, dir}, -1);
    int status = 0;
    waitpid(pid, &status, 0);
    if (ExitCode(status) != 0) throw std::runtime_error("openssl could not make test certificates");
}

FakeRdap::FakeRdap(const std::vector<std::string>& extraArgs) {
    // --plain is detected among the extra arguments, so no certificates are made and baseUrl uses
    // http.
    plain_ = std::find(extraArgs.begin(), extraArgs.end(), "--plain") != extraArgs.end();
    const std::string certs = (dir_.path() / "certs").string();
    std::vector<std::string> args = {KORV_FAKERDAP_PATH, "--port", "0", "--log",
                                     (dir_.path() / "requests.jsonl").string()};
    if (!plain_) {
        MakeTestCertificates(certs);
        args.insert(args.end(), {"--cert", certs + "/server.pem", "--key", certs + "/server.key"});
    }
    // The extra arguments go last, after the port, log and certificate options.
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    int pipeFds[2];
    // O_CLOEXEC keeps the pipe out of other children, while the dup2 in Spawn gives this child a
    // stdout without that flag.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    try {
        pid_ = Spawn(args, pipeFds[1]);
        // The parent's write end is closed so that a read sees end-of-file once the child's copy
        // is gone.
        close(pipeFds[1]);
        port_ = ReadPort(pipeFds[0]);
    } catch (...) {
        close(pipeFds[0]);
        // stop kills a child that started but reported no port. If Spawn itself threw, pid_ is
        // still -1 and stop returns at once.
        stop();
        throw;
    }
    close(pipeFds[0]);
}

FakeRdap::~FakeRdap() {
    const int exitCode = stop();
    // A result of -1, from a server already stopped or a failed waitpid, is not reported.
    if (exitCode > 0) ADD_FAILURE() << "fakerdap ended with exit code " << exitCode;
}

std::string FakeRdap::baseUrl() const {
    return std::string(plain_ ? "http" : "https") + "://127.0.0.1:" + std::to_string(port_) + "/";
}

std::vector<FakeRdapRequest> FakeRdap::requests() const {
    std::vector<FakeRdapRequest> result;
    std::ifstream in(dir_.path() / "requests.jsonl", std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (in.eof()) break; // a line without its newline may still be being written
        const auto object = nlohmann::json::parse(line);
        FakeRdapRequest request;
        // at() throws when a field is missing from a logged line.
        request.t = object.at("t").get<double>();
        request.client = object.at("client").get<std::string>();
        request.target = object.at("target").get<std::string>();
        request.name = object.at("name").get<std::string>();
        request.action = object.at("action").get<std::string>();
        request.accept = object.at("accept").get<std::string>();
        request.userAgent = object.at("user_agent").get<std::string>();
        result.push_back(request);
    }
    return result;
}

// Polls every 2 ms so a quick exit is seen at once. pid_ is reset afterwards, so a later call,
// such as the destructor's after a test's own stop, returns -1.
int FakeRdap::stop() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    pid_t done = 0;
    while ((done = waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (done == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    // After SIGKILL, done is still 0, so the status from the blocking waitpid is used and gives
    // 137. done < 0 means waitpid failed, and -1 is returned.
    return done < 0 ? -1 : ExitCode(status);
}

} // namespace korv::test

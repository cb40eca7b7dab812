/*
 * Starts the fakewhois server as a child process on port 0 and learns its port from the line it
 * prints on a pipe wired to its stdout. When the fixture is destroyed, the server is stopped with
 * SIGTERM, and with SIGKILL after five seconds. Each query the server handles is logged as one
 * JSON line in the fixture's temporary folder. queries() parses the complete lines,
 * waitForQueries() polls them until enough have arrived, and reloadRules() sends SIGHUP to a
 * running server. The free functions load the shipped whois server table and build settings text
 * that sends every record to loopback.
 */
#include "support/fake_whois.h"

#include "whois/whois_server_file.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

#include "whois/whois_server_file.h"

namespace korv::test {

namespace {

// Time allowed for the port line, in milliseconds. stop waits kStopTimeout after SIGTERM before it
// sends SIGKILL.
constexpr int kStartTimeoutMs = 10000;
constexpr auto kStopTimeout = std::chrono::seconds(5);

// A death by signal becomes 128 plus the signal number, so SIGKILL (9) gives 137, which is
// positive like any failing exit code.
int ExitCode(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// at() throws for a missing required key, while "file" is optional and becomes empty when it is
// absent.
FakeWhoisQuery ParseQuery(const std::string& jsonLine) {
    const auto object = nlohmann::json::parse(jsonLine);
    FakeWhoisQuery query;
    query.t = object.at("t").get<double>();
    query.client = object.at("client").get<std::string>();
    query.line = object.at("line").get<std::string>();
    query.name = object.at("name").get<std::string>();
    query.action = object.at("action").get<std::string>();
    query.file = object.value("file", "");
    return query;
}

} // namespace

FakeWhois::FakeWhois(const std::vector<std::string>& extraArgs) {
    // logPath() is usable here because dir_ is built before the constructor body runs. The extra
    // arguments come after the fixed ones.
    std::vector<std::string> args = {KORV_FAKEWHOIS_PATH, "--port", "0", "--log", logPath()};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    start(args);
}

FakeWhois::~FakeWhois() {
    // A server that did not stop cleanly (a crash, a sanitizer report) fails the test
    // that used it, unless the test stopped it and looked at the code itself.
    const int exitCode = stop();
    if (exitCode > 0) ADD_FAILURE() << "fakewhois ended with exit code " << exitCode;
}

std::string FakeWhois::logPath() const {
    return (dir_.path() / "queries.jsonl").string();
}

void FakeWhois::start(const std::vector<std::string>& args) {
    int pipeFds[2];
    // Both pipe ends are close-on-exec. The dup2 below gives the child a stdout copy without that
    // flag, which is the only end the child keeps.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    // The server must not hold copies of the test's own sockets: a client socket the
    // test closes has to look closed to the server.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // posix_spawn does not search PATH, so KORV_FAKEWHOIS_PATH must name the program's file. The
    // pid is written straight into pid_.
    const int error = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end is closed at once, so once the child's copy is gone, readPort sees
    // end-of-file instead of waiting for the deadline.
    close(pipeFds[1]);
    if (error != 0) {
        close(pipeFds[0]);
        // With no child started, pid_ goes back to -1, so stop and the destructor do nothing.
        pid_ = -1;
        throw std::runtime_error(std::string("cannot start fakewhois: ") + std::strerror(error));
    }
    try {
        port_ = readPort(pipeFds[0]);
    } catch (...) {
        close(pipeFds[0]);
        // A child that started but gave no valid port is stopped before the exception propagates.
        stop();
        throw;
    }
    // Only the port line is ours to read; the server ignores a closed stdout.
    close(pipeFds[0]);
}

// Collects output until a newline, with each poll bounded by what remains of one deadline; a
// timeout, a poll error or end-of-file throws. atoi then reads the leading number, so "40123\n"
// gives 40123, and anything outside 1 to 65535 throws.
uint16_t FakeWhois::readPort(int fd) {
    std::string line;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    while (line.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0)
            throw std::runtime_error("fakewhois did not report its port in time");
        char buffer[64];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) throw std::runtime_error("fakewhois ended before reporting its port");
        line.append(buffer, static_cast<std::size_t>(n));
    }
    const int port = std::atoi(line.c_str());
    if (port <= 0 || port > 65535)
        throw std::runtime_error("fakewhois reported a bad port: " + line);
    return static_cast<uint16_t>(port);
}

std::vector<FakeWhoisQuery> FakeWhois::queries() const {
    std::vector<FakeWhoisQuery> result;
    std::ifstream in(logPath(), std::ios::binary);
    // The whole log is read at once, and a log file that does not exist yet gives empty text and
    // so no queries.
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A line without its newline may still be being written.
    std::size_t start = 0;
    // Only text up to the last newline is parsed, so "A\nB" yields the query on line A and leaves
    // B for a later call.
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         start = end + 1, end = text.find('\n', start))
        result.push_back(ParseQuery(text.substr(start, end - start)));
    return result;
}

// Polls every 5 ms until at least `count` queries are logged or the time runs out. It then returns
// whatever is there, which may be fewer or more than `count`, so the caller checks the size.
std::vector<FakeWhoisQuery> FakeWhois::waitForQueries(std::size_t count, int timeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<FakeWhoisQuery> result = queries();
    while (result.size() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        result = queries();
    }
    return result;
}

void FakeWhois::reloadRules() const {
    // The signal is only sent; nothing here waits for the server to finish reloading.
    if (pid_ > 0) kill(pid_, SIGHUP);
}

// Polls in 2 ms steps so a prompt exit returns at once. pid_ is reset, so a second call, such as
// the destructor's after a test's own stop, returns -1 and reports nothing.
int FakeWhois::stop() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
    pid_t done = 0;
    while ((done = waitpid(pid_, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (done == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    // After SIGKILL, done stays 0 and the status from the blocking waitpid is used. done < 0, from
    // a failed waitpid, gives -1.
    return done < 0 ? -1 : ExitCode(status);
}

// Loads the shipped server data and returns how many records it holds.
int ShippedServerCount() {
    std::vector<WhoisServerFileError> errors;
    return LoadWhoisServerTable(KORV_WHOIS_SERVER_DATA, "", errors)->Count();
}

std::string SettingsPointingAt(const FakeWhois& server, const std::string& rdapBase,
                               const std::string& caFile) {
    // Every record korv-cli will run with, so that no test reaches a real registry; RDAP
    // records without a loopback RDAP server get a port where nothing listens.
    std::vector<WhoisServerFileError> errors;
    const auto table = LoadWhoisServerTable(KORV_WHOIS_SERVER_DATA, "", errors);
    std::string ini = "[WhoisServers]\n";
    for (int i = 0; i < table->Count(); ++i) {
        const bool rdap = table->Record(i)->Protocol == WhoisProtocol::Rdap;
        ini += "Host" + std::to_string(i) + "=" +
               (rdap ? (rdapBase.empty() ? "https://127.0.0.1:1/" : rdapBase) : server.hostPort()) + "\n";
    }
    // A [Network] section with CaFile is added only when a CA file is given.
    if (!caFile.empty()) ini += "[Network]\nCaFile=" + caFile + "\n";
    return ini;
}

// Points whois records at `server` and RDAP records at the unused port, and returns the path of
// the korv.ini written into `dir`.
std::string WriteSettingsPointingAt(const TempDir& dir, const FakeWhois& server) {
    return dir.write("korv.ini", SettingsPointingAt(server, "", "")).string();
}

} // namespace korv::test

#pragma once
// Runs the fakewhois server in a child process on a free 127.0.0.1 port for the
// duration of a test, with its query log in a temporary folder.
//
//   korv::test::FakeWhois server({"--replies", dir.path().string(), "--limit", "3"});
//   ... connect to server.port() ...
//   auto log = server.queries();

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace korv::test {

// One line of the server's query log.
struct FakeWhoisQuery {
    double t = 0;       // arrival of the query line, epoch milliseconds
    std::string client; // "127.0.0.1:port"
    std::string line;   // as received, without CR LF
    std::string name;   // the queried name the server looked up
    std::string action; // reply, default, limited, hang, close, reset
    std::string file;   // reply file used, "" for built-in or fixed texts
};

class FakeWhois {
public:
    // Starts the server and waits for its port. `extraArgs` are fakewhois options
    // (see fakewhois --help); leave out --log, the helper keeps its own.
    // Throws std::runtime_error when the server does not start.
    explicit FakeWhois(const std::vector<std::string>& extraArgs = {});
    // Stops the server; an exit code other than 0 fails the running test.
    ~FakeWhois();
    FakeWhois(const FakeWhois&) = delete;
    FakeWhois& operator=(const FakeWhois&) = delete;

    uint16_t port() const { return port_; }
    std::string hostPort() const { return "127.0.0.1:" + std::to_string(port_); }
    pid_t pid() const { return pid_; }
    std::string logPath() const;

    // The queries logged so far, oldest first.
    std::vector<FakeWhoisQuery> queries() const;
    // Waits up to timeoutMs until at least `count` queries are logged; returns them all.
    std::vector<FakeWhoisQuery> waitForQueries(std::size_t count, int timeoutMs = 5000) const;

    // Has the server read its rules file again (SIGHUP).
    void reloadRules() const;
    // SIGTERM, then waits (SIGKILL after 5 s). Returns the exit code, 128 + signal
    // when killed by one, or -1 when it was not running.
    int stop();

private:
    void start(const std::vector<std::string>& args);
    uint16_t readPort(int fd);

    TempDir dir_;
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

// How many records the program runs with: the built-in ten and the shipped data file's.
int ShippedServerCount();

// Settings that point every port-43 record at `server` and every RDAP record at
// `rdapBase` (a loopback RDAP server, trusted through `caFile`).
std::string SettingsPointingAt(const FakeWhois& server, const std::string& rdapBase,
                               const std::string& caFile);
// Writes a settings file into `dir` that points every whois server at `server`;
// returns its path.
std::string WriteSettingsPointingAt(const TempDir& dir, const FakeWhois& server);

} // namespace korv::test

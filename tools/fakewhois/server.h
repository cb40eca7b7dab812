#pragma once
// The loopback whois server: one thread, one epoll loop, every connection a small
// state machine, so that delays, hanging clients and thousands of queries per second
// cost no threads and the timing stays exact.

#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

#include "behaviour.h"
#include "options.h"
#include "query_log.h"
#include "rate_limiter.h"
#include "reply_store.h"
#include "rules.h"

namespace korv::fakewhois {

class Server {
public:
    Server(Options options, Rules rules, QueryLog& log);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds 127.0.0.1 (and listens unless refusing); returns the bound port.
    // Throws std::runtime_error.
    int open();
    // Serves until SIGTERM or SIGINT; the caller blocks those signals (and SIGHUP)
    // beforehand so that they arrive here.
    void run();

private:
    enum class Phase {
        ReadingQuery, // waiting for the query line (read time-out pending)
        Waiting,      // delay before the action
        Sending,      // writing the current chunk
        Pausing,      // between two chunks
        Hanging,      // never answering; waiting for the client to go
    };

    struct Connection {
        int fd = -1;
        std::string client;  // "address:port" for the log
        std::string address; // the rate limit's key
        Phase phase = Phase::ReadingQuery;
        std::string input;
        std::string output;
        std::size_t sent = 0;
        std::size_t chunkEnd = 0;
        Behaviour behaviour;
        std::uint64_t timerSerial = 0; // timers carrying an older serial are stale
    };

    struct Timer {
        double dueMs;
        std::uint64_t connectionId;
        std::uint64_t serial;
        bool operator>(const Timer& other) const { return dueMs > other.dueMs; }
    };

    void watch(int fd, std::uint64_t id, std::uint32_t events);
    void setInterest(int fd, std::uint64_t id, std::uint32_t events);
    void startTimer(Connection& connection, std::uint64_t id, double delayMs);
    int nextTimeoutMs();
    void runDueTimers();
    void onTimer(std::uint64_t id);

    void acceptClients();
    void pauseAccepting();
    void handleSignals();
    void reloadRules();
    void onConnectionEvent(std::uint64_t id, std::uint32_t events);

    void readQuery(std::uint64_t id);
    void answerQuery(std::uint64_t id, const std::string& line);
    void performAction(std::uint64_t id);
    void sendNextChunk(std::uint64_t id);
    void continueSending(std::uint64_t id);
    void watchHangingClient(std::uint64_t id);

    void closeGracefully(std::uint64_t id);
    void resetConnection(std::uint64_t id);
    void dropConnection(std::uint64_t id);

    Options options_;
    Rules rules_;
    ReplyStore replies_;
    RateLimiter limiter_;
    QueryLog& log_;

    int listenFd_ = -1;
    int epollFd_ = -1;
    int signalFd_ = -1;
    bool stopping_ = false;
    std::uint64_t nextId_;
    std::unordered_map<std::uint64_t, Connection> connections_;
    std::priority_queue<Timer, std::vector<Timer>, std::greater<>> timers_;
};

} // namespace korv::fakewhois

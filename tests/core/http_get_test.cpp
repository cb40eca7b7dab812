// HTTP GET against a loopback server run by the test: what is sent, which answers count.

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "net/http_get.h"
#include "text/program_version.h"

using namespace korv;

namespace {

// Answers each connection with the reply its handler gives for the request's path and query;
// an empty reply keeps the connection open without a word until the server stops.
class LoopbackHttpServer {
public:
    using Handler = std::function<std::string(const std::string& target)>;

    // sin_port stays zero, so bind lets the system pick a free loopback port, and getsockname
    // writes the chosen port back into address.
    explicit LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw std::runtime_error("no loopback port");
        port_ = ntohs(address.sin_port);
        // The serving thread starts only after port_ is set, so url() gives the right port as soon
        // as the constructor returns.
        thread_ = std::thread([this] { serve(); });
    }
    // Setting stop_ ends every poll loop within about 50 ms, so join returns even while a silent
    // client is held open. The listener is closed only after the thread has stopped using it.
    ~LoopbackHttpServer() {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // A copy is returned under the lock because the serving thread appends to requests_ at the
    // same time.
    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    // Polls in 50 ms slices so a stop is noticed quickly; it returns false only once stop_ is set.
    bool waitReadable(int fd) const {
        pollfd p{fd, POLLIN, 0};
        while (!stop_)
            if (::poll(&p, 1, 50) > 0) return true;
        return false;
    }

    // Connections are served one at a time, in the order they are accepted.
    void serve() {
        while (waitReadable(listener_)) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) continue;
            std::string request;
            char buffer[4096];
            // Reads until the blank line that ends the headers. A request that never sends one is
            // recorded as far as it got, and the loop stops when the peer closes or the server
            // stops.
            while (request.find("\r\n\r\n") == std::string::npos && waitReadable(client)) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, size_t(n));
            }
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(request);
            }
            // The target is the text between the first two spaces of the request line, so "GET
            // /q?a=1 HTTP/1.1" gives "/q?a=1".
            const size_t start = request.find(' ') + 1;
            const std::string reply =
                handler_(request.substr(start, request.find(' ', start) - start));
            // An empty reply drains input until the client closes or the server stops, so the
            // client sees a connection that never answers; the time-out case depends on this.
            if (reply.empty()) {
                while (waitReadable(client) && ::recv(client, buffer, sizeof buffer, 0) > 0) {
                }
            } else {
                for (size_t done = 0; done < reply.size();) {
                    // MSG_NOSIGNAL stops a client that has already hung up from raising SIGPIPE in
                    // the test process.
                    const ssize_t n =
                        ::send(client, reply.data() + done, reply.size() - done, MSG_NOSIGNAL);
                    if (n <= 0) break;
                    done += size_t(n);
                }
            }
            ::close(client);
        }
    }

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// Content-Length always matches the body and the connection is marked to close; each extra header
// must end with its own CRLF.
std::string answer(int status, const std::string& body, const std::string& headers = "") {
    return "HTTP/1.1 " + std::to_string(status) +
           " X\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
           headers + "\r\n" + body;
}

using Lines = std::vector<std::string>;

} // namespace

TEST(HttpGet, UserAgentNamesTheProgramsFileVersion) {
    EXPECT_EQ(ProgramUserAgent(), "Mozilla/5.0  (compatible; Synapse) Korv/" +
                                      std::string(ProgramFileVersion()) + "(Config: 1)");
}

TEST(HttpGet, ASuccessfulAnswerReplacesTheLinesAndSendsTheUserAgent) {
    LoopbackHttpServer server([](const std::string&) { return answer(200, "one\r\ntwo\nthree"); });
    Lines lines{"old"};
    std::string error;
    ASSERT_TRUE(HttpGetLines(server.url("/infodir/sttsbr.en.txt"), "", lines, &error)) << error;
    EXPECT_EQ(lines, (Lines{"one", "two", "three"}));
    ASSERT_TRUE(HttpGetLines(server.url("/q"), "a=1&b=2", lines, &error)) << error;

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    // rfind at position 0 checks that the request begins with this exact request line.
    EXPECT_EQ(requests[0].rfind("GET /infodir/sttsbr.en.txt HTTP/1.1\r\n", 0), 0u)
        << "an empty query adds no \"?\": " << requests[0];
    EXPECT_EQ(requests[1].rfind("GET /q?a=1&b=2 HTTP/1.1\r\n", 0), 0u) << requests[1];
    EXPECT_NE(requests[0].find("\r\nUser-Agent: " + ProgramUserAgent() + "\r\n"), std::string::npos)
        << requests[0];
}

TEST(HttpGet, FollowsAFewRedirects) {
    // The chain /0, /1, /2, /final takes three redirects before the 200, and the default limits
    // must allow that many.
    LoopbackHttpServer server([](const std::string& target) {
        if (target == "/final") return answer(200, "arrived\n");
        const int hop = std::stoi(target.substr(1));
        return answer(302, "",
                      "Location: /" + (hop == 2 ? std::string("final") : std::to_string(hop + 1)) +
                          "\r\n");
    });
    Lines lines;
    std::string error;
    ASSERT_TRUE(HttpGetLines(server.url("/0"), "", lines, &error)) << error;
    EXPECT_EQ(lines, Lines{"arrived"});
}

TEST(HttpGet, FailuresLeaveTheLinesAsTheyWere) {
    LoopbackHttpServer server([](const std::string& target) -> std::string {
        if (target == "/missing") return answer(404, "<html>Not Found</html>");
        if (target == "/broken") return answer(500, "oops");
        if (target == "/loop") return answer(301, "", "Location: /loop\r\n");
        if (target == "/huge") return answer(200, std::string(5000, 'x'));
        if (target == "/silent") return "";
        return answer(200, "fine");
    });
    // The short time-out keeps the silent case quick, and the 5000-byte body of /huge goes past
    // the 4096-byte cap.
    HttpGetLimits limits;
    limits.timeoutMs = 500;
    limits.maxBodyBytes = 4096;

    // Once this server is destroyed its listener is closed, which leaves a port with nothing
    // listening on it for the refused-connection case.
    int closedPort;
    {
        LoopbackHttpServer gone([](const std::string&) { return std::string(); });
        // url("") is just the fixed prefix plus the port, so cutting the prefix off leaves the
        // port number.
        closedPort = std::stoi(gone.url("").substr(std::string("http://127.0.0.1:").size()));
    }
    struct Case {
        std::string url;
        std::string errorPart;
    };
    // The fragments "onnect" and "rotocol" match whether or not the message capitalises the word.
    // The empty fragment for "not a url" always matches, so for that case only the non-empty check
    // below applies.
    const Case cases[] = {
        {server.url("/missing"), "404"},
        {server.url("/broken"), "500"},
        {server.url("/loop"), "redirect"},
        {server.url("/huge"), "longer than 4096"},
        {server.url("/silent"), "timed out"},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/", "onnect"},
        {"file:///etc/passwd", "rotocol"},
        {"not a url", ""},
    };
    for (const Case& c : cases) {
        Lines lines{"kept"};
        std::string error;
        // Every failure must return false, leave the lines untouched and name its cause in the
        // error text.
        EXPECT_FALSE(HttpGetLines(c.url, "", lines, &error, limits)) << c.url;
        EXPECT_EQ(lines, Lines{"kept"}) << c.url;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.url << ": " << error;
        EXPECT_FALSE(error.empty()) << c.url;
    }
    Lines lines;
    // A null error pointer is accepted when the call succeeds.
    EXPECT_TRUE(HttpGetLines(server.url("/ok"), "", lines, nullptr, limits));
    EXPECT_EQ(lines, Lines{"fine"});
}

// fakerdap: an RDAP server on 127.0.0.1 for tests, benchmarks and the offline demo.
// Usage: --help or README.md beside this file.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <openssl/err.h>
#include <openssl/ssl.h>

namespace {

// Exit code for unusable options; other startup failures exit with 1.
constexpr int kExitBadInput = 2;
// Reading stops once the request head reaches this size, and the request is parsed from what has
// arrived, possibly with cut-off headers.
constexpr std::size_t kMaxRequestBytes = 16384;
// Used as both receive and send timeout on each client socket, so a silent client blocks its
// thread for at most this long per read.
constexpr int kSocketTimeoutSeconds = 10;

const char* kHelp =
    "fakerdap: a loopback RDAP server for tests and the demo\n"
    "  --port N            port on 127.0.0.1 (0: a free one); the port is printed on stdout\n"
    "  --cert FILE --key FILE   PEM certificate chain and key (HTTPS)\n"
    "  --plain             plain HTTP instead of HTTPS\n"
    "  --replies DIR       DIR/<name>.json answers GET .../domain/<name> with 200;\n"
    "                      a name without a file gets 404; other paths are files in DIR\n"
    "  --behave NAME=WHAT  for NAME (or * for every name): 429, 500, 503, slow:MS,\n"
    "                      huge:BYTES, hang, redirect:URL, status:CODE\n"
    "  --limit N/MS        at most N answers per MS milliseconds per client address;\n"
    "                      beyond that 429\n"
    "  --retry-after TEXT  Retry-After of every 429 (seconds or an HTTP date; 'none' omits it)\n"
    "  --log FILE          one JSON line per request\n";

// Parsed command line; limitCount 0 turns rate limiting off, and retryAfter is sent verbatim
// unless it is "none".
struct Options {
    int port = 0;
    std::string cert, key, repliesDir, logFile;
    bool plain = false;
    std::map<std::string, std::string> behaviours;
    int limitCount = 0;
    int limitPeriodMs = 0;
    std::string retryAfter = "1";
};

Options ParseOptions(const std::vector<std::string>& args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // value() consumes the next argument by advancing i, so the loop skips it; a missing value
        // throws naming the option.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::runtime_error(arg + " needs a value");
            return args[++i];
        };
        if (arg == "--help") {
            std::fputs(kHelp, stdout);
            std::exit(0);
        } else if (arg == "--port") options.port = std::stoi(value());
        else if (arg == "--cert") options.cert = value();
        else if (arg == "--key") options.key = value();
        else if (arg == "--plain") options.plain = true;
        else if (arg == "--replies") options.repliesDir = value();
        else if (arg == "--log") options.logFile = value();
        else if (arg == "--retry-after") options.retryAfter = value();
        else if (arg == "--behave") {
            const std::string& rule = value();
            const auto equals = rule.find('=');
            // An empty name or a missing '=' is rejected; a later rule for the same name replaces
            // the earlier one.
            if (equals == std::string::npos || equals == 0)
                throw std::runtime_error("--behave wants NAME=WHAT: " + rule);
            options.behaviours[rule.substr(0, equals)] = rule.substr(equals + 1);
        } else if (arg == "--limit") {
            const std::string& limit = value();
            const auto slash = limit.find('/');
            if (slash == std::string::npos) throw std::runtime_error("--limit wants N/MS: " + limit);
            // e.g. "3/1000" gives limitCount 3 and limitPeriodMs 1000.
            options.limitCount = std::stoi(limit.substr(0, slash));
            options.limitPeriodMs = std::stoi(limit.substr(slash + 1));
        } else throw std::runtime_error("unknown option " + arg);
    }
    // Checked after all options are read, so --plain or --cert may come in any order.
    if (!options.plain && (options.cert.empty() || options.key.empty()))
        throw std::runtime_error("HTTPS needs --cert and --key (or --plain)");
    return options;
}

double EpochMs() {
    using namespace std::chrono;
    // Microseconds divided by 1000 give fractional milliseconds, so the log keeps sub-millisecond
    // arrival times.
    return double(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count()) /
           1000.0;
}

// One connection, TLS or plain.
class Stream {
public:
    // Without a context the stream is plain TCP. The Stream owns fd and closes it in its
    // destructor, also when the handshake fails.
    Stream(int fd, SSL_CTX* context) : fd_(fd) {
        if (context) {
            ssl_ = SSL_new(context);
            SSL_set_fd(ssl_, fd_);
        }
    }
    ~Stream() {
        if (ssl_) {
            // Sends the TLS close alert once; the result is not checked.
            SSL_shutdown(ssl_);
            SSL_free(ssl_);
        }
        ::close(fd_);
    }
    // A plain stream has no handshake, so it succeeds at once.
    bool handshake() { return !ssl_ || SSL_accept(ssl_) == 1; }
    // Returns the bytes read, 0 at end of stream, negative on error or timeout; callers treat
    // anything not positive as the end.
    long read(char* buffer, int size) {
        return ssl_ ? SSL_read(ssl_, buffer, size) : ::recv(fd_, buffer, std::size_t(size), 0);
    }
    bool write(const std::string& data) {
        for (std::size_t done = 0; done < data.size();) {
            // Writes at most 64 KiB at a time so the size fits the int SSL_write takes; a short
            // write resumes where it stopped. e.g. 200000 bytes need at least 4 writes: 3 of 65536
            // and one of 3392.
            const int chunk = int(std::min<std::size_t>(data.size() - done, 1 << 16));
            const long n = ssl_ ? SSL_write(ssl_, data.data() + done, chunk)
                                : ::send(fd_, data.data() + done, std::size_t(chunk), MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += std::size_t(n);
        }
        return true;
    }

private:
    int fd_;
    SSL* ssl_ = nullptr;
};

struct Request {
    std::string method, target, accept, userAgent;
};

// Takes method and target from the request line, then only the Accept and User-Agent headers;
// header names compare case-insensitively and lines without a colon are skipped.
Request ParseRequest(const std::string& text) {
    Request request;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    std::istringstream first(line);
    first >> request.method >> request.target;
    while (std::getline(lines, line)) {
        // Drops the CR of CR LF; the request line keeps its CR, but >> stops at whitespace anyway.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string key = line.substr(0, colon);
        for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
        // Skips the spaces after the colon; a header with nothing after it gets an empty value.
        // e.g. "Accept:  a/b" yields "a/b".
        const std::string value = line.substr(line.find_first_not_of(' ', colon + 1) == std::string::npos
                                                  ? line.size()
                                                  : line.find_first_not_of(' ', colon + 1));
        if (key == "accept") request.accept = value;
        if (key == "user-agent") request.userAgent = value;
    }
    return request;
}

// The name after the last "/domain/", lower-cased; empty when the path holds none.
std::string QueriedName(const std::string& target) {
    const auto at = target.rfind("/domain/");
    if (at == std::string::npos) return "";
    // Ends at the first '?' after the match; without one, npos minus the offset is a huge length
    // that substr clamps, so "/rdap/domain/Example.COM" yields "example.com".
    std::string name = target.substr(at + 8, target.find('?', at) - (at + 8));
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// Every answer says Connection: close, so a connection carries one request. The reason phrase is
// always "X", and the content type is the RDAP one even for HTML bodies.
std::string Answer(int status, const std::string& body, const std::string& extraHeaders = "") {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/rdap+json\r\n" +
           "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
           extraHeaders + "\r\n" + body;
}

// An RDAP-style error object holding the conformance list, errorCode and title.
std::string ErrorBody(int code, const std::string& title) {
    return nlohmann::json{{"rdapConformance", {"rdap_level_0"}},
                          {"errorCode", code},
                          {"title", title}}
        .dump();
}

class Server {
public:
    explicit Server(Options options) : options_(std::move(options)) {
        // The context is made only for HTTPS; a plain server keeps context_ null, so its Streams
        // skip TLS.
        if (!options_.plain) makeContext();
        if (!options_.logFile.empty()) {
            // Opened for appending, so several runs can share one log file.
            log_.open(options_.logFile, std::ios::app);
            if (!log_) throw std::runtime_error("cannot write the log " + options_.logFile);
        }
    }
    ~Server() {
        if (context_) SSL_CTX_free(context_);
        if (listener_ >= 0) ::close(listener_);
    }

    int open() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        // SO_REUSEADDR lets a fixed --port be bound again right after a previous run.
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 asks the kernel for a free port; getsockname afterwards reads back the one
        // chosen, which main prints.
        address.sin_port = htons(uint16_t(options_.port));
        socklen_t size = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(listener_, 512) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw std::runtime_error(std::string("cannot listen: ") + std::strerror(errno));
        return ntohs(address.sin_port);
    }

    // Until SIGTERM or SIGINT.
    void run() {
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGTERM);
        sigaddset(&signals, SIGINT);
        // main blocked these signals before any thread started, so they queue on this descriptor
        // instead of ending the process.
        const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC);
        pollfd waits[2] = {{listener_, POLLIN, 0}, {signalFd, POLLIN, 0}};
        // Ends on a poll error or when a signal is readable; otherwise poll waits without a
        // timeout.
        while (::poll(waits, 2, -1) >= 0 && !(waits[1].revents & POLLIN)) {
            // A wake-up without a pending connection is ignored.
            if (!(waits[0].revents & POLLIN)) continue;
            sockaddr_in peer{};
            socklen_t size = sizeof peer;
            const int client = ::accept4(listener_, reinterpret_cast<sockaddr*>(&peer), &size,
                                         SOCK_CLOEXEC);
            if (client < 0) continue;
            // inet_ntoa returns a static buffer, so each result is copied into a std::string at
            // once.
            const std::string who = std::string(inet_ntoa(peer.sin_addr)) + ":" +
                                    std::to_string(ntohs(peer.sin_port));
            std::thread([this, client, who, address = std::string(inet_ntoa(peer.sin_addr))] {
                serve(client, who, address);
            }).detach();
        }
        ::close(signalFd);
        // Hanging connections check this between reads.
        stopping_ = true;
    }

private:
    void makeContext() {
        context_ = SSL_CTX_new(TLS_server_method());
        // Loads a PEM certificate chain and key; either failing aborts startup with exit code 1.
        if (!context_ || SSL_CTX_use_certificate_chain_file(context_, options_.cert.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(context_, options_.key.c_str(), SSL_FILETYPE_PEM) != 1)
            throw std::runtime_error("cannot load the certificate " + options_.cert + " or key " +
                                     options_.key);
    }

    void serve(int fd, const std::string& who, const std::string& address) {
        timeval timeout{kSocketTimeoutSeconds, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        Stream stream(fd, context_);
        // A failed TLS handshake closes the connection with no reply and no log line.
        if (!stream.handshake()) return;
        std::string text;
        char buffer[4096];
        // Reads until the blank line that ends the headers or until kMaxRequestBytes; any body is
        // ignored, and a connection that closes or times out first gets nothing.
        while (text.find("\r\n\r\n") == std::string::npos && text.size() < kMaxRequestBytes) {
            const long n = stream.read(buffer, sizeof buffer);
            if (n <= 0) return;
            text.append(buffer, std::size_t(n));
        }
        // Taken once the head is complete, before the answer is built or delayed.
        const double arrival = EpochMs();
        const Request request = ParseRequest(text);
        const std::string name = QueriedName(request.target);
        std::string action;
        const std::string reply = respond(request, name, address, action);
        // Logged before any hang or slow delay, so a test sees the query while the reply is still
        // held back.
        logRequest(arrival, who, request, name, action);
        if (action == "hang") {
            // A hang never replies and keeps the connection open until the client closes it, a
            // read times out after 10 s, or the server stops.
            while (!stopping_ && stream.read(buffer, sizeof buffer) > 0) {
            }
            return;
        }
        // action holds the rule text here, e.g. "slow:250" sleeps 250 ms and then sends the normal
        // reply.
        if (action.rfind("slow:", 0) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(action.substr(5))));
        stream.write(reply);
    }

    bool overLimit(const std::string& address) {
        if (options_.limitCount <= 0) return false;
        std::lock_guard lock(mutex_);
        const double now = EpochMs();
        auto& times = history_[address];
        // Sliding window that drops times at least limitPeriodMs old. e.g. with 3/1000 and answers
        // at 0, 100 and 200 ms, a fourth at 500 ms is limited; at 1000 ms the 0 entry expires and
        // it passes.
        while (!times.empty() && times.front() <= now - options_.limitPeriodMs)
            times.erase(times.begin());
        // Limited requests are not recorded, so they do not lengthen the wait.
        if (int(times.size()) >= options_.limitCount) return true;
        times.push_back(now);
        return false;
    }

    std::string tooMany() const {
        const std::string header =
            options_.retryAfter == "none" ? "" : "Retry-After: " + options_.retryAfter + "\r\n";
        return Answer(429, ErrorBody(429, "Too many requests"), header);
    }

    // An exact name rule wins over the "*" rule; with neither the result is empty.
    std::string behaviourOf(const std::string& name) const {
        if (auto found = options_.behaviours.find(name); found != options_.behaviours.end())
            return found->second;
        if (auto found = options_.behaviours.find("*"); found != options_.behaviours.end())
            return found->second;
        return "";
    }

    std::string respond(const Request& request, const std::string& name,
                        const std::string& address, std::string& action) {
        // Methods other than GET, a name holding a slash and any ".." in the target are answered
        // 400 before any file is opened.
        if (request.method != "GET" || name.find('/') != std::string::npos ||
            request.target.find("..") != std::string::npos) {
            action = "bad";
            return Answer(400, ErrorBody(400, "Bad request"));
        }
        // Paths without /domain/ are served as files and are not rate limited.
        if (name.empty()) return staticFile(request.target, action);
        // Checked before behaviours, so a limited client gets 429 whatever the rule, and every
        // domain query counts, including ones that then hang.
        if (overLimit(address)) {
            action = "limited";
            return tooMany();
        }
        const std::string behaviour = behaviourOf(name);
        // action records the rule text itself, e.g. "503" or "hang", or "reply" when no rule
        // applies; "hang", "slow:" and unknown texts fall through to the reply file.
        action = behaviour.empty() ? "reply" : behaviour;
        if (behaviour == "429") return tooMany();
        if (behaviour == "500" || behaviour == "503")
            return Answer(std::stoi(behaviour), "<html>Service unavailable</html>");
        if (behaviour.rfind("status:", 0) == 0)
            return Answer(std::stoi(behaviour.substr(7)), ErrorBody(0, "as told"));
        if (behaviour.rfind("redirect:", 0) == 0)
            return Answer(302, "", "Location: " + behaviour.substr(9) + "\r\n");
        if (behaviour.rfind("huge:", 0) == 0)
            return Answer(200, "[" + std::string(std::stoul(behaviour.substr(5)), ' ') + "]");
        return fromReplies(name, action);
    }

    std::string fromReplies(const std::string& name, std::string& action) const {
        const std::filesystem::path file = std::filesystem::path(options_.repliesDir) / (name + ".json");
        std::ifstream in(file, std::ios::binary);
        if (options_.repliesDir.empty() || !in) {
            // Only a plain reply becomes "notfound"; a slow or hang rule keeps its action text
            // even when the file is missing.
            if (action == "reply") action = "notfound";
            return Answer(404, ErrorBody(404, "Not Found"));
        }
        // The file is sent unchanged, without any check that it is JSON.
        return Answer(200, std::string(std::istreambuf_iterator<char>(in), {}));
    }

    // Any other path is a file under the replies folder (a bootstrap file, say).
    std::string staticFile(const std::string& target, std::string& action) const {
        std::string path = target.substr(0, target.find('?'));
        // Strips leading slashes so the path joins under repliesDir instead of replacing it; an
        // all-slash path becomes empty and gets 404.
        path.erase(0, std::min(path.size(), path.find_first_not_of('/')));
        std::ifstream in;
        if (!options_.repliesDir.empty() && !path.empty())
            in.open(std::filesystem::path(options_.repliesDir) / path, std::ios::binary);
        // Also not open when no replies folder was given or the path is empty.
        if (!in.is_open()) {
            action = "notfound";
            return Answer(404, ErrorBody(404, "Not Found"));
        }
        action = "file";
        return Answer(200, std::string(std::istreambuf_iterator<char>(in), {}));
    }

    void logRequest(double arrival, const std::string& who, const Request& request,
                    const std::string& name, const std::string& action) {
        if (!log_.is_open()) return;
        // One JSON object per request; name is empty for file requests.
        const nlohmann::json line{{"t", arrival},          {"client", who},
                                  {"target", request.target}, {"name", name},
                                  {"action", action},      {"accept", request.accept},
                                  {"user_agent", request.userAgent}};
        // The mutex is shared with overLimit, so lines from concurrent connections do not
        // interleave.
        std::lock_guard lock(mutex_);
        // The replace handler turns invalid UTF-8 in request fields into replacement characters
        // instead of throwing.
        log_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        // Flushed after each line, so a test reading the log while the server runs sees every
        // logged request.
        log_.flush();
    }

    Options options_;
    SSL_CTX* context_ = nullptr;
    int listener_ = -1;
    std::mutex mutex_;
    std::map<std::string, std::vector<double>> history_;
    std::ofstream log_;
    std::atomic<bool> stopping_{false};
};

} // namespace

int main(int argc, char** argv) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    // Blocked before any thread exists, so every serving thread inherits the mask and run's
    // signalfd receives the signals.
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    Options options;
    try {
        options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fakerdap: %s\n", error.what());
        return kExitBadInput;
    }
    try {
        Server server(std::move(options));
        // The port is the only stdout line, flushed so a parent reading the pipe gets it before
        // any request arrives.
        std::printf("%d\n", server.open());
        std::fflush(stdout);
        server.run();
        // Connections still being served are cut off with the process, never left with a
        // server that is gone.
        std::fflush(nullptr);
        // _Exit runs no destructors or atexit handlers, hence the manual flush just before it.
        std::_Exit(0);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fakerdap: %s\n", error.what());
        // Startup failures such as a busy port or a bad certificate exit with 1.
        return 1;
    }
}

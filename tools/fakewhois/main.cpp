// fakewhois: a whois server on 127.0.0.1 for tests, benchmarks and the offline demo.
// Usage and formats: --help or README.md beside this file.

#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "options.h"
#include "query_log.h"
#include "rules.h"
#include "server.h"

namespace {

constexpr int kExitBadInput = 2;

// Hanging clients each hold a descriptor; benchmarks may keep many of them open.
void RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// Blocked here, delivered through the server's signalfd.
void BlockServerSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&signals, signal);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    // Whoever reads our stdout may stop reading it; a failed write must not kill us.
    ::signal(SIGPIPE, SIG_IGN);
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "fakewhois: %s\n", message.c_str());
    return kExitBadInput;
}

} // namespace

int main(int argc, char** argv) {
    using namespace korv::fakewhois;
    Options options;
    Rules rules;
    QueryLog log;
    try {
        options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) {
            std::fputs(HelpText(), stdout);
            return 0;
        }
        std::error_code error;
        if (!options.repliesDir.empty() &&
            !std::filesystem::is_directory(options.repliesDir, error))
            return Fail("--replies: not a folder: " + options.repliesDir);
        if (!options.rulesFile.empty()) rules = Rules::load(options.rulesFile);
        if (!options.logFile.empty()) log.open(options.logFile);
    } catch (const std::exception& error) {
        return Fail(error.what());
    }

    RaiseDescriptorLimit();
    BlockServerSignals();
    try {
        Server server(std::move(options), std::move(rules), log);
        const int port = server.open();
        std::printf("%d\n", port);
        std::fflush(stdout);
        server.run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fakewhois: %s\n", error.what());
        return 1;
    }
    return 0;
}

#pragma once
// Command line of fakewhois.

#include <string>
#include <vector>

#include "behaviour.h"

namespace korv::fakewhois {

struct Options {
    int port = 0; // 0: any free port
    std::string repliesDir;
    std::string rulesFile;
    std::string logFile; // "" no log, "-" stdout
    Behaviour behaviour; // for names without a rule
    int limit = 0;       // answered queries per client address and period; 0: no limit
    int periodMs = 60000;
    std::string limitText = "You have exceeded allowed connection rate";
    int readTimeoutMs = 5000; // a client that sends no query line within this is dropped
    bool refuse = false;      // hold the port without listening: connections are refused
    bool help = false;
};

// Throws std::runtime_error with a one-line message on bad input.
Options ParseOptions(const std::vector<std::string>& args);

const char* HelpText();

} // namespace korv::fakewhois

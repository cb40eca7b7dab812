#pragma once
// Request limit per client address over a sliding window, the way the registries
// limit queries: at most `limit` answered queries within any `periodMs`.
// Queries refused by the limit do not count, so a client that waits for the window
// to move on gets through again.

#include <deque>
#include <string>
#include <unordered_map>

namespace korv::fakewhois {

class RateLimiter {
public:
    // limit 0 disables the check.
    RateLimiter(int limit, double periodMs);

    // True when the query at nowMs (a steady clock) is within the limit; it then counts.
    bool admit(const std::string& clientAddress, double nowMs);

private:
    int limit_;
    double periodMs_;
    std::unordered_map<std::string, std::deque<double>> recent_;
};

} // namespace korv::fakewhois

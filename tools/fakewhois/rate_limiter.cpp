#include "rate_limiter.h"

namespace korv::fakewhois {

RateLimiter::RateLimiter(int limit, double periodMs) : limit_(limit), periodMs_(periodMs) {}

bool RateLimiter::admit(const std::string& clientAddress, double nowMs) {
    if (limit_ <= 0) return true;
    std::deque<double>& times = recent_[clientAddress];
    // A query exactly one period old has left the window: a client that waits until
    // its oldest request is a full period old must get through.
    while (!times.empty() && nowMs - times.front() >= periodMs_)
        times.pop_front();
    if (times.size() >= static_cast<std::size_t>(limit_)) return false;
    times.push_back(nowMs);
    return true;
}

} // namespace korv::fakewhois

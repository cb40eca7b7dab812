#pragma once
// One HTTP GET of a short text document, with the program's user agent.

#include <cstddef>
#include <string>
#include <vector>

namespace korv {

struct HttpGetLimits {
    int timeoutMs = 15000; // the whole exchange, connection included
    int maxRedirects = 3;
    std::size_t maxBodyBytes = 1 << 20; // a longer body fails the exchange
};

// GETs `url`, followed by "?" and `query` when the query is not empty. Only a complete
// answer with a 2xx status counts: its body, split into lines (CR LF, LF or CR), replaces
// `lines`. Anything else (no connection, time-out, an error status, a body over the cap,
// too many redirects) returns false, leaves `lines` as they were and, when `error` is
// given, says why. Blocks the caller; calls share nothing and may run on any thread.
bool HttpGetLines(const std::string& url, const std::string& query, std::vector<std::string>& lines,
                  std::string* error = nullptr, const HttpGetLimits& limits = {});

// "Mozilla/5.0  (compatible; Synapse) Korv/<file version>(Config: <n>)".
std::string ProgramUserAgent();

} // namespace korv

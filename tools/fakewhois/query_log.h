#pragma once
// One JSON object per query, one per line, flushed at once so that a test can read
// the log while the server runs:
//   {"t":1765550000123.456,"client":"127.0.0.1:40112","line":"domain x.com",
//    "name":"x.com","action":"reply","file":"x.com"}

#include <cstdio>
#include <string>

namespace korv::fakewhois {

struct QueryRecord {
    double epochMs = 0;
    std::string client;
    std::string line;
    std::string name;
    std::string action; // reply, default, limited, hang, close, reset
    std::string file;   // reply file used, "" for built-in or fixed texts
};

class QueryLog {
public:
    QueryLog() = default;
    ~QueryLog();
    QueryLog(const QueryLog&) = delete;
    QueryLog& operator=(const QueryLog&) = delete;

    // "-" writes to stdout. Throws std::runtime_error when the file cannot be opened.
    void open(const std::string& path);
    void write(const QueryRecord& record);

private:
    std::FILE* file_ = nullptr;
    bool ownsFile_ = false;
};

} // namespace korv::fakewhois

/*
 * Appends one compact JSON line per QueryRecord to a file or to stdout, flushing after each one;
 * until open succeeds, write does nothing.
 */
#include "query_log.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace korv::fakewhois {

QueryLog::~QueryLog() {
    // stdout is only borrowed and never closed; only a file this log opened itself is closed.
    if (ownsFile_) std::fclose(file_);
}

void QueryLog::open(const std::string& path) {
    if (path == "-") {
        file_ = stdout;
        return;
    }
    file_ = std::fopen(path.c_str(), "ab");
    if (!file_) throw std::runtime_error("cannot open log " + path + ": " + std::strerror(errno));
    ownsFile_ = true;
}

void QueryLog::write(const QueryRecord& record) {
    if (!file_) return;
    // nlohmann's default object keeps its keys sorted, so the output key order is alphabetical,
    // not the order listed here.
    nlohmann::json object = {{"t", record.epochMs},     {"client", record.client},
                             {"line", record.line},     {"name", record.name},
                             {"action", record.action}, {"file", record.file}};
    // Query lines are arbitrary bytes; invalid UTF-8 must not stop the log.
    const std::string text =
        object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fflush(file_);
}

} // namespace korv::fakewhois

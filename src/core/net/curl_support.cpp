/*
 * Shares libcurl's one-time global set-up and the write callback that fills a CappedBody up to its
 * cap.
 */
#include "net/curl_support.h"

#include <mutex>

#include <curl/curl.h>

namespace korv {

bool EnsureCurlReady(std::string& error) {
    static std::once_flag once;
    static CURLcode initResult = CURLE_OK;
    std::call_once(once, [] { initResult = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (initResult == CURLE_OK) return true;
    error = curl_easy_strerror(initResult);
    return false;
}

std::size_t AppendToCappedBody(char* data, std::size_t size, std::size_t count, void* body) {
    CappedBody& capped = *static_cast<CappedBody*>(body);
    const std::size_t bytes = size * count;
    // data never exceeds cap, so cap - size cannot wrap; a chunk that does not fit is refused
    // whole, with nothing partial appended.
    if (bytes > capped.cap - capped.data.size()) {
        capped.overCap = true;
        return 0; // ends the transfer with a write error
    }
    capped.data.append(data, bytes);
    return bytes;
}

} // namespace korv

#pragma once
// What every request over libcurl shares: the library's one-time set-up and a body
// that stops the transfer once it passes its cap.

#include <cstddef>
#include <string>

namespace korv {

// Sets libcurl up once for the whole program (its global set-up is not safe to run twice
// at once). False, with the library's reason in `error`, when it could not.
bool EnsureCurlReady(std::string& error);

struct CappedBody {
    std::string data;
    std::size_t cap = 0;
    bool overCap = false;
};

// A CURLOPT_WRITEFUNCTION for a CappedBody passed as CURLOPT_WRITEDATA.
std::size_t AppendToCappedBody(char* data, std::size_t size, std::size_t count, void* body);

} // namespace korv

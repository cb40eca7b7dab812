/*
 * Fetches a short text document over HTTP or HTTPS with libcurl and returns its lines.
 * HttpGetLines builds the URL, sets the program's user agent, the redirect and time limits,
 * collects the body through AppendToCappedBody under the size cap, and splits the body with
 * TextFileLines only after a complete 2xx answer.
 */
#include "net/http_get.h"

#include <string_view>

#include <curl/curl.h>

#include "base/text_file.h"
#include "net/curl_support.h"
#include "text/program_version.h"

namespace korv {
namespace {

// Any number: servers may tell configurations apart by it.
constexpr int kConfigNumber = 1;

struct EasyHandle {
    // The handle is made with the object and cleaned up when it leaves scope, on every return path
    // of HttpGetLines.
    CURL* handle = curl_easy_init();
    ~EasyHandle() {
        if (handle) curl_easy_cleanup(handle);
    }
};

// Returns false so that each failure is one return statement; the message is stored only when the
// caller asked for one.
bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

} // namespace

std::string ProgramUserAgent() {
    return "Mozilla/5.0  (compatible; Synapse) Korv/" + std::string(ProgramFileVersion()) +
           "(Config: " + std::to_string(kConfigNumber) + ")";
}

bool HttpGetLines(const std::string& url, const std::string& query, std::vector<std::string>& lines,
                  std::string* error, const HttpGetLimits& limits) {
    std::string message;
    if (!EnsureCurlReady(message)) return fail(error, message);
    EasyHandle easy;
    if (!easy.handle) return fail(error, "cannot create an HTTP client");

    const std::string requestUrl = query.empty() ? url : url + "?" + query;
    const std::string userAgent = ProgramUserAgent();
    CappedBody body;
    body.cap = limits.maxBodyBytes;
    char curlError[CURL_ERROR_SIZE] = {};
    CURL* h = easy.handle;
    curl_easy_setopt(h, CURLOPT_URL, requestUrl.c_str());
    curl_easy_setopt(h, CURLOPT_USERAGENT, userAgent.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    // Both the request and any redirect are limited to http and https.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, long(limits.maxRedirects));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(limits.timeoutMs));
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L); // time-outs must not raise signals in threads
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, AppendToCappedBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, curlError);

    const CURLcode result = curl_easy_perform(h);
    // Checked before result, because a cap overflow also makes libcurl report a write error, and
    // the cap message says more.
    if (body.overCap)
        return fail(error, "the answer is longer than " + std::to_string(body.cap) + " bytes");
    if (result != CURLE_OK)
        return fail(error, *curlError ? std::string(curlError) : curl_easy_strerror(result));
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    // An error page is not the document asked for: its lines must not be shown as one.
    if (status < 200 || status > 299) return fail(error, "HTTP status " + std::to_string(status));
    lines = TextFileLines(body.data);
    return true;
}

} // namespace korv

/*
 * Runs one RDAP GET through libcurl that another thread can cancel. get configures an easy handle
 * (Accept header, TLS verification, body cap, optional SOCKS5 proxy and an extra CA file merged
 * with the system bundle), drives it through a multi handle in a loop that waits at most
 * kPollSliceMs between checks of aborted_, and reports status, body and any Retry-After in an
 * RdapHttpAnswer. abort sets the flag and wakes the wait through multi_, which get publishes under
 * mutex_ only while its transfer runs. resetAbort must clear the flag before the client is used
 * again, since get gives up at once while it is set.
 */
#include "net/rdap_request.h"

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>

#include <curl/curl.h>

#include "net/curl_support.h"
#include "net/http_get.h"

namespace korv::net {
namespace {

constexpr std::string_view kAccept = "Accept: application/rdap+json, application/json";
// The longest a wait goes without looking at the abort flag, should a wake-up be missed.
constexpr int kPollSliceMs = 100;

// Shared by the write and header callbacks of one request.
struct Transfer {
    CappedBody body;
    bool retryAfterSeen = false;
};

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// Notes whether the last answer (redirects each bring their own) carried Retry-After;
// libcurl converts its value, seconds or an HTTP date, but reports "absent" as 0.
size_t noteHeader(char* data, size_t size, size_t count, void* userData) {
    Transfer& transfer = *static_cast<Transfer*>(userData);
    const std::string_view line(data, size * count);
    // Each status line starts a new answer, so a Retry-After on a redirect response does not carry
    // over to the final one.
    if (startsWithNoCase(line, "HTTP/")) transfer.retryAfterSeen = false;
    else if (startsWithNoCase(line, "Retry-After:")) transfer.retryAfterSeen = true;
    return size * count;
}

bool readWholeFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return bool(in) || in.eof();
}

// The system's CA bundle followed by the user's CA file, made once per file. A CA blob
// replaces libcurl's bundle rather than adding to it, so the system's is put in first.
bool TrustedCaBundle(CURL* easy, const std::string& caFile, const std::string*& bundle,
                     std::string& error) {
    static std::mutex mutex;
    static std::map<std::string, std::string> bundles;
    std::lock_guard lock(mutex);
    // Bundles are cached by CA file path for the life of the program, and std::map keeps each
    // value at a fixed address, so the pointer handed out stays valid; a failed read is not cached
    // and is tried again on the next request.
    if (auto found = bundles.find(caFile); found != bundles.end()) {
        bundle = &found->second;
        return true;
    }
    std::string own;
    if (!readWholeFile(caFile, own)) {
        error = "cannot read the CA file " + caFile;
        return false;
    }
    // Rejects a file that could be read but holds no PEM certificate.
    if (own.find("-----BEGIN CERTIFICATE-----") == std::string::npos) {
        error = "the CA file " + caFile + " holds no PEM certificate";
        return false;
    }
    std::string combined;
    char* systemPath = nullptr;
    // When libcurl has no default CA path, or that file cannot be read, the bundle is the user's
    // file alone.
    if (curl_easy_getinfo(easy, CURLINFO_CAINFO, &systemPath) == CURLE_OK && systemPath)
        readWholeFile(systemPath, combined);
    // The newline keeps the user's first line from joining the system file's last line.
    if (!combined.empty() && combined.back() != '\n') combined += '\n';
    combined += own;
    bundle = &bundles.emplace(caFile, std::move(combined)).first->second;
    return true;
}

struct EasyHandle {
    CURL* handle = curl_easy_init();
    curl_slist* headers = nullptr;
    ~EasyHandle() {
        if (handle) curl_easy_cleanup(handle);
        curl_slist_free_all(headers);
    }
};

bool isHttps(const std::string& url) { return startsWithNoCase(url, "https://"); }

std::string proxyUrl(const RdapRequestOptions& options) {
    const bool v6 = options.proxyHost.find(':') != std::string::npos;
    return "socks5h://" + (v6 ? "[" + options.proxyHost + "]" : options.proxyHost) + ":" +
           std::to_string(options.proxyPort);
}

bool configure(EasyHandle& easy, const std::string& url, const RdapRequestOptions& options,
               Transfer& transfer, const std::string& userAgent, char* errorBuffer,
               std::string& error) {
    CURL* h = easy.handle;
    // The list is owned by easy and freed in its destructor, after the handle that uses it.
    easy.headers = curl_slist_append(nullptr, std::string(kAccept).c_str());
    // The scheme may only stay or go up to https: a redirect never drops TLS.
    const char* protocols = isHttps(url) ? "https" : "http,https";
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, easy.headers);
    curl_easy_setopt(h, CURLOPT_USERAGENT, userAgent.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    // With maxRedirects 0 redirects are not followed at all, and the 3xx answer itself is
    // returned.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, options.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, long(options.maxRedirects));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(options.timeoutMs));
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // Lets libcurl refuse an answer whose announced size is over the cap before reading it;
    // AppendToCappedBody still enforces the cap on the bytes actually delivered.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.maxBodyBytes));
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, ""); // whatever this libcurl decodes
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, AppendToCappedBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer.body);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, noteHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    if (!options.proxyHost.empty()) {
        const std::string proxy = proxyUrl(options);
        curl_easy_setopt(h, CURLOPT_PROXY, proxy.c_str());
        if (!options.proxyUser.empty()) {
            curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, options.proxyUser.c_str());
            curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, options.proxyPassword.c_str());
        }
    } else {
        curl_easy_setopt(h, CURLOPT_PROXY, ""); // never one from the environment
    }
    if (!options.caFile.empty()) {
        const std::string* bundle = nullptr;
        if (!TrustedCaBundle(h, options.caFile, bundle, error)) return false;
        // CURL_BLOB_COPY makes libcurl keep its own copy, so the blob struct may go out of scope.
        curl_blob blob{const_cast<char*>(bundle->data()), bundle->size(), CURL_BLOB_COPY};
        if (curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob) != CURLE_OK) {
            error = "this libcurl cannot take a CA bundle from memory";
            return false;
        }
    }
    return true;
}

} // namespace

std::string RdapDomainUrl(const std::string& base, const std::string& aceName) {
    std::string url = base;
    // A missing trailing slash is added, so a base ending in /rdap or in /rdap/ gives
    // .../rdap/domain/<aceName> either way.
    if (url.empty() || url.back() != '/') url += '/';
    return url + "domain/" + aceName;
}

void RdapClient::abort() {
    std::lock_guard lock(mutex_);
    aborted_ = true;
    // Wakes a curl_multi_poll in progress so get sees the flag without waiting out the slice;
    // multi_ is read under mutex_ so it cannot be cleaned up meanwhile.
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void RdapClient::resetAbort() { aborted_ = false; }

RdapHttpAnswer RdapClient::get(const std::string& url, const RdapRequestOptions& options) {
    RdapHttpAnswer answer;
    if (!EnsureCurlReady(answer.error)) return answer;
    EasyHandle easy;
    CURLM* multi = curl_multi_init();
    if (!easy.handle || !multi) {
        if (multi) curl_multi_cleanup(multi);
        answer.error = "cannot create an HTTP client";
        return answer;
    }
    Transfer transfer;
    transfer.body.cap = options.maxBodyBytes;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const std::string userAgent = ProgramUserAgent();
    if (!configure(easy, url, options, transfer, userAgent, errorBuffer, answer.error)) {
        curl_multi_cleanup(multi);
        return answer;
    }
    // Published only after the handle is added and withdrawn below before curl_multi_cleanup, so
    // abort never wakes a freed multi handle.
    curl_multi_add_handle(multi, easy.handle);
    {
        std::lock_guard lock(mutex_);
        multi_ = multi;
    }
    CURLcode result = CURLE_OK;
    bool done = false;
    while (!done && !aborted_) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            answer.error = "the HTTP client failed";
            break;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued))
            if (message->msg == CURLMSG_DONE) {
                result = message->data.result;
                done = true;
            }
        if (!done && !aborted_) curl_multi_poll(multi, nullptr, 0, kPollSliceMs, nullptr);
    }
    {
        std::lock_guard lock(mutex_);
        multi_ = nullptr;
    }
    curl_multi_remove_handle(multi, easy.handle);
    curl_multi_cleanup(multi);

    // Not done means aborted or a failed curl_multi_perform; in the latter case aborted stays
    // false and error keeps that failure.
    if (!done) {
        answer.aborted = aborted_;
        if (answer.aborted) answer.error = "aborted";
        return answer;
    }
    // CURLE_FILESIZE_EXCEEDED comes from the announced size and overCap from the bytes received;
    // both get the same message.
    if (transfer.body.overCap || result == CURLE_FILESIZE_EXCEEDED) {
        answer.error = "the answer is longer than " + std::to_string(options.maxBodyBytes) + " bytes";
        return answer;
    }
    if (result != CURLE_OK) {
        answer.error = *errorBuffer ? std::string(errorBuffer) : curl_easy_strerror(result);
        return answer;
    }
    curl_easy_getinfo(easy.handle, CURLINFO_RESPONSE_CODE, &answer.status);
    // Asked only when the header was seen, since libcurl reports 0 both for an absent header and
    // for a zero wait.
    if (transfer.retryAfterSeen) {
        curl_off_t seconds = 0;
        curl_easy_getinfo(easy.handle, CURLINFO_RETRY_AFTER, &seconds);
        answer.retryAfterSeconds = long(seconds);
    }
    answer.body = std::move(transfer.body.data);
    answer.completed = true;
    return answer;
}

} // namespace korv::net

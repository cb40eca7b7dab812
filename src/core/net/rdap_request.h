#pragma once
// One RDAP query over HTTPS (RFC 7480): GET <base>domain/<name> with the RDAP media type.
// TLS peers are always verified; a CA file of the user's may be trusted besides the system's.
// One thread runs a request; abort() may be called from any other thread.

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>

namespace korv::net {

struct RdapRequestOptions {
    int timeoutMs = 15000;         // the whole exchange, connection included
    int maxRedirects = 3;          // same scheme, or from http up to https
    std::size_t maxBodyBytes = 4 << 20; // a longer body fails the exchange
    std::string caFile;            // PEM; trusted in addition to the system's CAs
    std::string proxyHost;         // SOCKS5, names resolved by the proxy; empty: direct
    int proxyPort = 1080;
    std::string proxyUser, proxyPassword;
};

struct RdapHttpAnswer {
    bool completed = false;   // an HTTP answer came in whole; `error` says why not
    long status = 0;          // HTTP status of the last answer
    std::string body;         // as received
    long retryAfterSeconds = -1; // Retry-After as seconds from now (a date converted); -1 none
    std::string error;
    bool aborted = false;     // abort() ended the exchange
};

// "https://rdap.example/" + "domain/" + name; a base without a final "/" gets one.
std::string RdapDomainUrl(const std::string& base, const std::string& aceName);

class RdapClient {
public:
    RdapClient() = default;
    RdapClient(const RdapClient&) = delete;
    RdapClient& operator=(const RdapClient&) = delete;

    // Blocks until the answer is in, the time-out passes or abort() is called.
    RdapHttpAnswer get(const std::string& url, const RdapRequestOptions& options);

    // Thread-safe; sticky until resetAbort(): a running or later get() ends at once.
    void abort();
    void resetAbort();

private:
    std::mutex mutex_;
    void* multi_ = nullptr; // the running request's CURLM, under mutex_
    std::atomic<bool> aborted_{false};
};

} // namespace korv::net

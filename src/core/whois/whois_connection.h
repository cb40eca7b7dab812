#pragma once
// The whois connection of one worker: one query line to port 43, the reply read
// until the server closes the connection (RFC 3912), optionally through SOCKS5.

#include <string>

#include "model/zones.h"
#include "net/tcp_client.h"

namespace korv {

constexpr int kDefaultWhoisTimeoutMs = 6000;
constexpr uint16_t kWhoisPort = 43;
// A whois reply is a few kilobytes; one cut at this size is incomplete, as one cut by
// the time-out is.
constexpr size_t kMaxReplyBytes = 1 << 20;
// The whole exchange (connect, send, the complete reply) ends after this many time-outs.
constexpr int kExchangeTimeouts = 2;

// The query line for a domain, CR LF included. Referral queries carry no prefix.
std::string WhoisQueryLine(TDomainZone zone, const std::string& name, bool referral);

// What a record from data sends around the name; the built-in records use the zone's form.
struct WhoisQueryForm {
    std::string Prefix, Suffix;
    bool Utf8Name = false; // the name as UTF-8 rather than ACE
};
std::string WhoisQueryLine(const WhoisQueryForm& form, TDomainZone zone, const std::string& name,
                           bool referral);

class TWhIsP {
public:
    explicit TWhIsP(TDomainZone zone = dzUnknown);

    void SetName(const std::string& name);
    void SetZone(TDomainZone zone) { zone_ = zone; }
    void SetHost(const std::string& host); // "host" or "host:port"
    void SetTimeout(int ms) { timeoutMs_ = ms; }
    // A record's own query form, in place of the zone's.
    void SetQueryForm(WhoisQueryForm form) { queryForm_ = std::move(form); hasQueryForm_ = true; }
    void SetProxyHost(const std::string& host) { proxyHost_ = host; }
    void SetProxyPort(const std::string& port) { proxyPort_ = port; }
    void SetProxyUser(const std::string& user) { proxyUser_ = user; }
    void SetProxyPassword(const std::string& password) { proxyPassword_ = password; }
    // The port a referral query goes to; whois is port 43, tests answer elsewhere.
    void SetReferralPort(uint16_t port) { referralPort_ = port; }
    uint16_t ReferralPort() const { return referralPort_; }
    // See net::TcpClient::setLocalNetworkRefused.
    void SetLocalNetworkRefused(bool refused) { socket_.setLocalNetworkRefused(refused); }
    // The last query's server was reached directly at a local-network address.
    bool ReachedLocalNetwork() const { return socket_.connectedToLocalNetwork(); }

    const std::string& Name() const { return name_; }
    TDomainZone Zone() const { return zone_; }
    const std::string& Host() const { return host_; }
    int Timeout() const { return timeoutMs_; }
    const std::string& ProxyHost() const { return proxyHost_; }
    // The proxy port as a number; 3128 when the text is not one.
    int ProxyPortNumber() const;
    const std::string& ProxyUser() const { return proxyUser_; }
    const std::string& ProxyPassword() const { return proxyPassword_; }

    // Runs one query. A referral query appends its reply to the previous one.
    void WhoisQuery(bool referral);
    const std::string& Reply() const { return reply_; }
    net::SocketError LastError() const { return lastError_; }
    // The server closed the connection after its reply: the normal end of a query.
    bool Succeeded() const {
        return lastError_ == net::SocketError::None || lastError_ == net::SocketError::ClosedByPeer;
    }
    // The query lines sent so far for the current domain (for diagnostics).
    const std::string& SentLines() const { return sentLines_; }

    // From another thread: makes a blocked connect or receive return at once.
    void Abort() { socket_.abort(); }

private:
    bool connectSocket(bool referral);
    void receiveReply();

    net::TcpClient socket_;
    TDomainZone zone_;
    std::string name_, host_;
    int timeoutMs_ = kDefaultWhoisTimeoutMs;
    uint16_t referralPort_ = kWhoisPort;
    std::string proxyHost_, proxyPort_, proxyUser_, proxyPassword_;
    std::string reply_, sentLines_, errorText_;
    WhoisQueryForm queryForm_;
    bool hasQueryForm_ = false;
    net::SocketError lastError_ = net::SocketError::None;
};

} // namespace korv

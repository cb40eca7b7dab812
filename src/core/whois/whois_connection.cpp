/*
 * Builds whois query lines and runs one exchange over a TcpClient. WhoisQuery sets an overall
 * deadline, resets the buffers unless it is a referral, and connects, through the proxy when one
 * is set. It then sends the line from either the record's own form or the zone's form and reads
 * until the server stops. A connect failure is written into the reply text itself, so a failed
 * referral shows up after the first reply in the same text.
 */
#include "whois/whois_connection.h"

#include <charconv>
#include <chrono>

#include "model/idn.h"
#include "text/strings.h"

namespace korv {
namespace {

struct QueryForm {
    std::string_view prefix, suffix;
};

// The text around the ACE name depends on the zone: com gets "domain example.com", de asks for
// UTF-8 output and jp appends "/e". Every other zone sends the bare name.
QueryForm queryFormOf(TDomainZone zone) {
    switch (zone) {
    case dzNet:
    case dzCom:
    case dzEdu:
        return {"domain ", ""};
    case dzName:
        return {"domain = ", ""};
    case dzDe:
        return {"-C UTF-8 -T dn,ace ", ""};
    case dzJp:
        return {"", "/e"};
    default:
        return {"", ""};
    }
}

} // namespace

std::string WhoisQueryLine(TDomainZone zone, const std::string& name, bool referral) {
    const QueryForm form = queryFormOf(zone);
    std::string line;
    if (!referral) line += form.prefix;
    // The name and the zone are converted to ACE separately and then joined by the dot.
    line += Utf8ToAce(name);
    line += '.';
    line += Utf8ToAce(std::string(ZoneName(zone)));
    line += form.suffix;
    line += "\r\n";
    return line;
}

std::string WhoisQueryLine(const WhoisQueryForm& form, TDomainZone zone, const std::string& name,
                           bool referral) {
    std::string line;
    if (!referral) line += form.Prefix;
    const std::string domain = name + "." + std::string(ZoneName(zone));
    // Utf8Name sends the name as given; otherwise each part goes through ACE, as in the zone form.
    line += form.Utf8Name ? domain : Utf8ToAce(name) + "." + Utf8ToAce(std::string(ZoneName(zone)));
    line += form.Suffix;
    line += "\r\n";
    return line;
}

TWhIsP::TWhIsP(TDomainZone zone) : zone_(zone) {}

void TWhIsP::SetName(const std::string& name) {
    if (name != name_) name_ = name;
}

void TWhIsP::SetHost(const std::string& host) {
    if (host != host_) host_ = host;
}

int TWhIsP::ProxyPortNumber() const {
    int port = 0;
    const char* end = proxyPort_.data() + proxyPort_.size();
    auto [ptr, ec] = std::from_chars(proxyPort_.data(), end, port);
    // Empty text, trailing characters or a number too large for int all give 3128; connectSocket
    // still rejects values outside 1..65535.
    return ec == std::errc() && ptr == end && !proxyPort_.empty() ? port : 3128;
}

bool TWhIsP::connectSocket(bool referral) {
    net::ProxySettings proxy;
    if (!proxyHost_.empty()) {
        proxy.host = proxyHost_;
        int port = ProxyPortNumber();
        proxy.port = port > 0 && port <= 65535 ? uint16_t(port) : 3128;
        proxy.user = proxyUser_;
        proxy.password = proxyPassword_;
    }
    socket_.setProxy(std::move(proxy));
    // Only the receive time-out is a setting; connecting gets the same bound.
    socket_.setConnectTimeoutMs(timeoutMs_);

    std::string host;
    uint16_t port = kWhoisPort;
    // A referral host must be bare, with no port of its own. An empty host, or one SplitHostPort
    // cannot parse, fails before any connection is tried.
    if (!net::SplitHostPort(host_, kWhoisPort, host, port) || host.empty() ||
        (referral && !net::IsBareHost(host))) {
        lastError_ = net::SocketError::Other;
        errorText_ = "Bad whois host \"" + host_ + "\"";
        return false;
    }
    // A referral comes from a server's reply: only its host counts, and whois is port 43.
    if (referral) port = referralPort_;
    if (!socket_.connect(host, port)) {
        lastError_ = socket_.lastError();
        errorText_ = socket_.lastErrorText();
        return false;
    }
    lastError_ = net::SocketError::None;
    return true;
}

void TWhIsP::receiveReply() {
    // The limit counts from the current size, so a referral's reply gets its own megabyte on top
    // of the first reply.
    const size_t limit = reply_.size() + kMaxReplyBytes;
    while (socket_.receive(reply_, timeoutMs_, limit)) {
    }
    lastError_ = socket_.lastError();
}

void TWhIsP::WhoisQuery(bool referral) {
    socket_.close();
    // A sound exchange spends at most one time-out connecting and one waiting for the
    // reply; a server that trickles bytes is cut off there like a silent one.
    socket_.setDeadline(net::TcpClient::Clock::now() +
                        std::chrono::milliseconds(int64_t(timeoutMs_) * kExchangeTimeouts));
    // Only a first query starts a fresh reply and fresh sent lines; a referral appends to both.
    if (!referral) {
        reply_.clear();
        sentLines_.clear();
    }
    if (!connectSocket(referral)) {
        reply_ += Text(Str::queryfailed);
        reply_ += "\r\n";
        reply_ += errorText_;
        return;
    }
    const std::string line = hasQueryForm_ ? WhoisQueryLine(queryForm_, zone_, name_, referral)
                                           : WhoisQueryLine(zone_, name_, referral);
    sentLines_ += line;
    if (!socket_.sendAll(line)) {
        lastError_ = socket_.lastError();
        socket_.close();
        return;
    }
    receiveReply();
    socket_.close();
}

} // namespace korv

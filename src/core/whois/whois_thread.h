#pragma once
// The whois worker: queries one domain at a time on its own connection (with one
// referral to the registrar's server when the registry names one) and reads the
// reply into the whois result fields.

#include <atomic>

#include "engine/korv_thread.h"
#include "whois/whois_connection.h"
#include "whois/whois_result.h"

namespace korv {

class TWhoisThread : public TKorvThread {
public:
    TWhoisThread();
    ~TWhoisThread() override;

    TValue GetResultValue(int index) const override;
    void SetResultValue(int index, const TValue& value) override;
    std::string GetProxyHost() const override { return connection_.ProxyHost(); }
    std::string GetProxyPassword() const override { return connection_.ProxyPassword(); }
    int GetProxyPort() const override { return connection_.ProxyPortNumber(); }
    std::string GetProxyUser() const override { return connection_.ProxyUser(); }
    std::string GetReplyText() const override { return connection_.Reply(); }
    bool DoRequest() override;
    void SetDomainName(const std::string& name) override;
    void SetZone(int zone) override;
    void SetServer(int slot) override;
    void SetProxyHost(const std::string& host) override { connection_.SetProxyHost(host); }
    void SetProxyPassword(const std::string& password) override {
        connection_.SetProxyPassword(password);
    }
    void SetProxyPort(int port) override { connection_.SetProxyPort(std::to_string(port)); }
    void SetProxyUser(const std::string& user) override { connection_.SetProxyUser(user); }
    void StopWorker() override;

    const WhoisResult& Result() const { return result_; }

private:
    TWhIsP connection_;
    WhoisResult result_;
};

} // namespace korv

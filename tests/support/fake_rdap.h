#pragma once
// Runs the fakerdap server in a child process on a free 127.0.0.1 port for the duration
// of a test: HTTPS with a certificate made for the test by a CA of its own (caFile()),
// or plain HTTP with "--plain". Its request log sits in a temporary folder.
//
//   korv::test::FakeRdap server({"--replies", dir, "--behave", "busy.com=429"});
//   options.caFile = server.caFile(); get(server.baseUrl() + "domain/example.com")

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace korv::test {

// One line of the server's request log.
struct FakeRdapRequest {
    double t = 0;       // arrival, epoch milliseconds
    std::string client; // "127.0.0.1:port"
    std::string target; // the request's path and query
    std::string name;   // the domain asked, lower-cased
    std::string action; // reply, notfound, limited, bad, or the behaviour given
    std::string accept, userAgent;
};

class FakeRdap {
public:
    // Throws std::runtime_error when the certificate cannot be made or the server does
    // not start.
    explicit FakeRdap(const std::vector<std::string>& extraArgs = {});
    ~FakeRdap();
    FakeRdap(const FakeRdap&) = delete;
    FakeRdap& operator=(const FakeRdap&) = delete;

    uint16_t port() const { return port_; }
    // "https://127.0.0.1:PORT/" (http with --plain).
    std::string baseUrl() const;
    // The PEM file of the CA that signed the server's certificate.
    std::string caFile() const { return (dir_.path() / "certs" / "ca.pem").string(); }
    std::vector<FakeRdapRequest> requests() const;
    int stop();

private:
    TempDir dir_;
    pid_t pid_ = -1;
    uint16_t port_ = 0;
    bool plain_ = false;
};

// Makes a CA and a server certificate for 127.0.0.1 in `dir` with the openssl command.
void MakeTestCertificates(const std::string& dir);

} // namespace korv::test

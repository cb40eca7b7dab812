#pragma once
// A scan manager with its domain list and scan control on a LoopDispatcher, for
// tests that run real scans against fakewhois on loopback.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/dispatcher.h"
#include "engine/scan_control.h"
#include "engine/scan_manager.h"
#include "model/domain_items.h"
#include "whois/whois_scanner.h"

namespace korv::test {

class ScanRig {
public:
    ScanRig();
    ~ScanRig();

    TScanManager& manager() { return *manager_; }
    TDomainItems& list() { return *list_; }
    ScanControl& control() { return *control_; }
    LoopDispatcher& dispatcher() { return dispatcher_; }
    TWhoisScanner& whois();
    // Points the given whois servers (all when empty) of this rig's scanner at
    // `hostPort`; other scanners in the process keep their own hosts.
    void pointServersAt(const std::string& hostPort, const std::vector<int>& servers = {});

    // Parses and appends the names (each must parse); returns the first new row.
    int addNames(const std::vector<std::string>& names);
    int stateField() const;
    int state(int row) const;
    int fieldOf(const char* name) const;

    // Runs the dispatcher and the 100 ms pass tick until the scan is over, or
    // `timeout` passed. Returns whether it ended.
    bool runScan(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Runs the dispatcher until `done`, or `timeout`.
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::seconds(30));

    // Per row: how often OnRowsChanged named it, and its state when it last did.
    std::vector<int> changes;
    std::vector<int> lastSeenState;

private:
    LoopDispatcher dispatcher_;
    std::unique_ptr<TScanManager> manager_;
    TDomainItems* list_ = nullptr;
    std::unique_ptr<ScanControl> control_;
};

// Points the given whois servers (all when empty) at `hostPort`.
void PointServersAt(TWhoisHosts& hosts, const std::string& hostPort,
                    const std::vector<int>& servers = {});

} // namespace korv::test

/*
 * Wires a scan manager built from the built-in sources to one new domain list and a ScanControl,
 * all driven by the rig's own LoopDispatcher, so work only happens while a test runs that
 * dispatcher. The constructor's row-change hook records, per row, how often it was reported and
 * the state read at that moment. runScan alternates short dispatcher slices with the control's
 * periodic Tick until its passes are done. The destructor drops the control before the manager,
 * whose destruction stops and waits for the workers.
 */
#include "support/scan_fixture.h"

#include <stdexcept>

#include "app/sources.h"
#include "model/domain_name.h"
#include "support/fake_whois.h"

namespace korv::test {

ScanRig::ScanRig() {
    manager_ = std::make_unique<TScanManager>(dispatcher_, BuiltInSources());
    list_ = &manager_->NewList();
    control_ = std::make_unique<ScanControl>(*manager_, *list_);
    list_->OnRowsChanged = [this](const std::vector<int>& rows) {
        for (int row : rows) {
            // Grows the counters so a row past the end gets one; e.g. row 4 on an empty vector
            // resizes it to 5, rows 0 to 3 staying at zero. lastSeenState is kept at the same size
            // so both index alike.
            if (size_t(row) >= changes.size()) changes.resize(size_t(row) + 1);
            ++changes[size_t(row)];
            lastSeenState.resize(changes.size());
            // Read inside the callback, so this is the state at the moment of the notification,
            // not the final one.
            lastSeenState[size_t(row)] = state(row);
        }
    };
}

ScanRig::~ScanRig() {
    // The control is released first, while the manager and list it was built on still exist.
    control_.reset();
    manager_.reset(); // stops and waits for the workers
}

int ScanRig::addNames(const std::vector<std::string>& names) {
    TDomainArray parsed;
    for (const std::string& text : names) {
        TDomainName name;
        // Every name is parsed before any is added, so a bad name throws and leaves the list
        // unchanged.
        if (!ParseDomainName(text, name)) throw std::runtime_error("bad test name " + text);
        parsed.push_back(name);
    }
    // Rows are appended, so the first new row equals the count before the call; e.g. 3 rows plus 2
    // names returns 3, the new rows being 3 and 4.
    const int first = list_->RowCount();
    list_->AddNames(parsed, -1);
    return first;
}

TWhoisScanner& ScanRig::whois() {
    // Source 0 is taken to be the whois scanner; if it is not, the reference dynamic_cast throws
    // std::bad_cast.
    return dynamic_cast<TWhoisScanner&>(manager_->Source(0));
}

void ScanRig::pointServersAt(const std::string& hostPort, const std::vector<int>& servers) {
    PointServersAt(whois().ServerHosts(), hostPort, servers);
}

int ScanRig::stateField() const {
    return manager_->Source(0).FieldColumn(0);
}

int ScanRig::state(int row) const {
    return list_->GetInt(row, stateField());
}

int ScanRig::fieldOf(const char* name) const {
    return list_->FieldIndex(name);
}

bool ScanRig::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return dispatcher_.runUntil(done, timeout);
}

bool ScanRig::runScan(std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    auto nextTick = Clock::now();
    while (!control_->PassesDone()) {
        if (Clock::now() >= deadline) return false;
        dispatcher_.runFor(std::chrono::milliseconds(5));
        // nextTick starts at now, so the first Tick fires on the first iteration and later ones at
        // most every kTickMs; the 5 ms slices bound how late a tick runs.
        if (Clock::now() >= nextTick) {
            control_->Tick();
            nextTick = Clock::now() + std::chrono::milliseconds(ScanControl::kTickMs);
        }
    }
    return true;
}

void PointServersAt(TWhoisHosts& hosts, const std::string& hostPort,
                    const std::vector<int>& servers) {
    // An empty list means every shipped record, as counted by ShippedServerCount.
    if (servers.empty()) {
        for (int i = 0; i < ShippedServerCount(); ++i)
            hosts.SetHost(i, hostPort);
    } else {
        for (int i : servers)
            hosts.SetHost(i, hostPort);
    }
}

} // namespace korv::test

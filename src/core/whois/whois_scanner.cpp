#include "whois/whois_scanner.h"

#include "model/domain_items.h"
#include "whois/whois_connection.h"
#include "whois/whois_fields.h"
#include "whois/whois_thread.h"

namespace korv {

TWhoisScanner::TWhoisScanner() {
    Active = true;
    TimeOut = kDefaultWhoisTimeoutMs;
    WebLookupUrl = "https://whois.korv.app/whois/?query=%DN%";
    SetSlotCount(kWhoisServerCount);
    SetFields(WhoisFieldSpecs());
}

TWhoisScanner::~TWhoisScanner() {
    ShutdownQuietly();
}

bool TWhoisScanner::ItemFitsServer(const TDomainItems& list, int row, int slot) const {
    return ZoneFitsServer(list.GetInt(row, 1), slot);
}

void TWhoisScanner::LoadSettings(const IniFile& ini) {
    TKorvScanner::LoadSettings(ini);
    hosts_.Load(ini);
}

std::unique_ptr<TKorvThread> TWhoisScanner::CreateWorker(const TWorkerConfig& config,
                                                         TRequests history) {
    auto worker = std::make_unique<TWhoisThread>(config, std::move(history));
    worker->SetReferralPort(referralPort_);
    return worker;
}

void TWhoisScanner::ConfigureWorker(TWorkerConfig& config) const {
    const TWhoisServer& server = WhoisServers[size_t(config.Slot)];
    config.ServerHost = hosts_.Host(config.Slot);
    config.MaxRequests = server.MaxRequests;
    config.PeriodMs = server.PeriodMs;
}

void TWhoisScanner::ThreadDone(TKorvThread& worker) {
    TKorvScanner::ThreadDone(worker);
    SaveCellHistory(worker);
}

} // namespace korv

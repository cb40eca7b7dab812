#include "whois/whois_scanner.h"

#include "model/domain_items.h"
#include "whois/whois_connection.h"
#include "whois/whois_fields.h"
#include "whois/whois_thread.h"

namespace korv {

TWhoisScanner::TWhoisScanner(std::shared_ptr<const TWhoisServerTable> table)
    : table_(table ? std::move(table) : std::make_shared<const TWhoisServerTable>()),
      hosts_(table_) {
    Active = true;
    TimeOut = kDefaultWhoisTimeoutMs;
    WebLookupUrl = "https://whois.korv.app/whois/?query=%DN%";
    SetSlotCount(table_->Count());
    SetFields(WhoisFieldSpecs());
}

TWhoisScanner::~TWhoisScanner() {
    ShutdownQuietly();
}

bool TWhoisScanner::ItemFitsServer(const TDomainItems& list, int row, int slot) const {
    return table_->ZoneFitsServer(list.GetInt(row, 1), slot);
}

bool TWhoisScanner::ItemFitsAnyServer(const TDomainItems& list, int row) const {
    return table_->ServedZones().contains(list.GetInt(row, 1));
}

void TWhoisScanner::LoadSettings(const IniFile& ini) {
    TKorvScanner::LoadSettings(ini);
    hosts_.Load(ini);
}

std::unique_ptr<TKorvThread> TWhoisScanner::CreateWorker(const TWorkerConfig& config,
                                                         TRequests history) {
    auto worker = std::make_unique<TWhoisThread>(config, std::move(history), table_);
    worker->SetReferralPort(referralPort_);
    return worker;
}

void TWhoisScanner::ConfigureWorker(TWorkerConfig& config) const {
    const TWhoisServer* server = table_->Record(config.Slot);
    if (!server) return;
    config.ServerHost = hosts_.Host(config.Slot);
    config.MaxRequests = server->MaxRequests;
    config.PeriodMs = server->PeriodMs;
    config.LongMaxRequests = server->LongLimit.MaxRequests;
    config.LongPeriodMs = server->LongLimit.PeriodMs;
}

void TWhoisScanner::ThreadDone(TKorvThread& worker) {
    TKorvScanner::ThreadDone(worker);
    SaveCellHistory(worker);
}

} // namespace korv

/*
 * Serves domain rows to whois workers: it gives each server-table record a worker slot, decides
 * which slots may take a row from the row's zone and the RDAP mode, and makes an RDAP or port-43
 * worker for each slot by its record's protocol. The constructor fills the two per-protocol zone
 * sets that both fit checks read. `rdapUse_` is atomic, so the mode can be switched while workers
 * run. `ConfigureWorker` copies a slot's host and rate limits into its config. When a worker ends,
 * its request history is kept for its cell.
 */
#include "whois/whois_scanner.h"

#include "model/domain_items.h"
#include "whois/whois_connection.h"
#include "whois/whois_fields.h"
#include "settings/ini_file.h"
#include "whois/rdap_settings.h"
#include "whois/rdap_thread.h"
#include "whois/whois_thread.h"

namespace korv {

// A null table becomes an empty one, so `table_` is never null. `hosts_` is built from `table_`
// and is declared after it, so it sees the table already set.
TWhoisScanner::TWhoisScanner(std::shared_ptr<const TWhoisServerTable> table)
    : table_(table ? std::move(table) : std::make_shared<const TWhoisServerTable>()),
      hosts_(table_) {
    Active = true;
    TimeOut = kDefaultWhoisTimeoutMs;
    WebLookupUrl = "https://whois.korv.app/whois/?query=%DN%";
    SetSlotCount(table_->Count());
    SetFields(WhoisFieldSpecs());
    // Each record's zones join the set of its protocol. A zone served by both protocols lands in
    // both sets, which is what `Prefer` tests.
    for (const TWhoisServer& record : table_->Records())
        (record.Protocol == WhoisProtocol::Rdap ? rdapZones_ : port43Zones_) |= record.Zones;
}

TWhoisScanner::~TWhoisScanner() {
    ShutdownQuietly();
}

bool TWhoisScanner::ItemFitsServer(const TDomainItems& list, int row, int slot) const {
    // Column 1 of a row holds its zone index.
    const int zone = list.GetInt(row, 1);
    if (!table_->ZoneFitsServer(zone, slot)) return false;
    const TWhoisServer* record = table_->Record(slot);
    const bool rdap = record && record->Protocol == WhoisProtocol::Rdap;
    // For example, under `Prefer` a zone that some RDAP record serves goes only to RDAP slots,
    // while a zone that only port-43 records serve still reaches port-43 slots. Under `Both`, any
    // slot whose record serves the zone fits.
    switch (rdapUse_.load()) {
    case RdapUse::Off: return !rdap;
    case RdapUse::Prefer: return rdap || !rdapZones_.contains(zone);
    default: return true;
    }
}

std::string TWhoisScanner::ServerName(int slot) const {
    std::string host = hosts_.Host(slot);
    if (!IsRdapBaseUrl(host)) return host;
    host.erase(0, host.find("//") + 2);
    return host.substr(0, host.find('/'));
}

bool TWhoisScanner::ItemFitsAnyServer(const TDomainItems& list, int row) const {
    const int zone = list.GetInt(row, 1);
    // With RDAP off, a zone only RDAP records serve has no server at all.
    return rdapUse_.load() == RdapUse::Off ? port43Zones_.contains(zone)
                                           : table_->ServedZones().contains(zone);
}

void TWhoisScanner::LoadSettings(const IniFile& ini) {
    TKorvScanner::LoadSettings(ini);
    hosts_.Load(ini);
    const long long use = ini.readInteger(Caption, "Rdap", int(RdapUse::Both));
    // A value outside 0 to 2 falls back to `Both`, not to an error.
    rdapUse_ = use >= 0 && use <= 2 ? RdapUse(use) : RdapUse::Both;
    ReadRdapNetworkSettings(ini, rdapOptions_);
}

void TWhoisScanner::SaveSettings(IniFile& ini) const {
    TKorvScanner::SaveSettings(ini);
    ini.writeInteger(Caption, "Rdap", int(rdapUse_.load()));
}

std::unique_ptr<TKorvThread> TWhoisScanner::CreateWorker(const TWorkerConfig& config,
                                                         TRequests history) {
    // A slot with no record gets a port-43 worker.
    const TWhoisServer* record = table_->Record(config.Slot);
    if (record && record->Protocol == WhoisProtocol::Rdap)
        return std::make_unique<TRdapThread>(config, std::move(history), rdapOptions_);
    auto worker = std::make_unique<TWhoisThread>(config, std::move(history), table_);
    worker->SetReferralPort(referralPort_);
    return worker;
}

void TWhoisScanner::ConfigureWorker(TWorkerConfig& config) const {
    const TWhoisServer* server = table_->Record(config.Slot);
    // With no record, the config stays as the base made it.
    if (!server) return;
    config.ServerHost = hosts_.Host(config.Slot);
    config.MaxRequests = server->MaxRequests;
    config.PeriodMs = server->PeriodMs;
    config.LongMaxRequests = server->LongLimit.MaxRequests;
    config.LongPeriodMs = server->LongLimit.PeriodMs;
}

void TWhoisScanner::ThreadDone(TKorvThread& worker) {
    // The history is saved after the base scanner has handled the finished worker.
    TKorvScanner::ThreadDone(worker);
    SaveCellHistory(worker);
}

} // namespace korv

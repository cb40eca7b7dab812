#include "whois/whois_scanner.h"

#include <atomic>
#include <cmath>

#include "model/domain_items.h"
#include "whois/whois_connection.h"
#include "whois/whois_fields.h"
#include "whois/whois_servers.h"
#include "whois/whois_thread.h"

namespace korv {
namespace {

std::atomic<double> rateLimitTimeScale{1.0};

} // namespace

void SetRateLimitTimeScale(double scale) {
    rateLimitTimeScale.store(scale > 0 ? scale : 1.0);
}

int32_t ScaledPeriodMs(int32_t periodMs) {
    return int32_t(std::ceil(periodMs * rateLimitTimeScale.load()));
}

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
    return ZoneFitsServer(list.getInt(row, 1), slot);
}

std::unique_ptr<TKorvThread> TWhoisScanner::CreateWorker() {
    return std::make_unique<TWhoisThread>();
}

void TWhoisScanner::ThreadDone(TKorvThread& worker) {
    TKorvScanner::ThreadDone(worker);
    SaveCellHistory(worker);
}

} // namespace korv

#pragma once
// The whois source: ten server slots (one per built-in whois server), sixteen
// result fields, and request histories kept per cell across workers.

#include "engine/korv_scanner.h"

namespace korv {

// Benchmarks and tests run the real request limits faster: the same number of
// requests per a period multiplied by this factor (1 in the program).
void SetRateLimitTimeScale(double scale);
int32_t ScaledPeriodMs(int32_t periodMs);

class TWhoisScanner : public TKorvScanner {
public:
    TWhoisScanner();
    ~TWhoisScanner() override;

    bool ItemFitsServer(const TDomainItems& list, int row, int slot) const override;

protected:
    std::unique_ptr<TKorvThread> CreateWorker() override;
    void ThreadDone(TKorvThread& worker) override;
};

} // namespace korv

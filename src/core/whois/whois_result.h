#pragma once
// What one whois reply says about a domain: the sixteen result fields of the
// whois source, less those the worker fills itself (server, proxy, request time).

#include <cstdint>
#include <string>

#include "base/date_time.h"
#include "model/domain_codes.h"

namespace korv {

struct WhoisResult {
    int8_t State = rcNotRequested;    // TDomainState or TRequestCode
    int8_t Verified = rcNotRequested; // 1 yes, 0 no, rcNotRequested unknown
    std::string Email, Person, Organization, Registrar, NServer, RegDmnId;
    int32_t RegIanaId = rcNotRequested;
    TDateTime Created = 0, PaidTill = 0, Updated = 0, Freedate = 0;

    void reset() { *this = WhoisResult(); }
};

} // namespace korv

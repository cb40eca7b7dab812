#include "whois/whois_fields.h"

#include "text/strings.h"

namespace korv {

std::vector<SourceFieldSpec> WhoisFieldSpecs() {
    std::vector<SourceFieldSpec> fieldSpecs = {
        {"State", ftDomainState, Text(Str::domainstatus), 100, true},
        {"Server", ftServer, Text(Str::server), 60, false},
        {"Proxy", ftInteger, Text(Str::proxy), 0, false},
        {"RequestTime", ftDateTime, Text(Str::requesttime), 0, false},
        {"Verified", ftExBoolean, Text(Str::verified), 50, true},
        {"Person", ftString, Text(Str::person), 80, true},
        {"Organization", ftString, Text(Str::organization), 80, true},
        {"Email", ftString, "Email", 100, true}, // the one caption that is never translated
        {"Registrar", ftString, Text(Str::registrar), 80, true},
        {"Created", ftDateTime, Text(Str::created), 70, true},
        {"PaidTill", ftDateTime, Text(Str::paidtill), 70, true},
        {"Freedate", ftDateTime, Text(Str::freedate), 70, true},
        {"NServer", ftString, Text(Str::nserver), 100, true},
        {"Updated", ftDateTime, Text(Str::updated), 70, true},
        {"RegDmnId", ftString, Text(Str::regdmnid), 80, true},
        {"RegIanaId", ftRequestCode, Text(Str::regianaid), 70, true},
    };
    return fieldSpecs;
}

} // namespace korv

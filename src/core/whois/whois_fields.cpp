/*
 * Lists the whois source's result fields with their types and captions, in the same order as the
 * WhoisField enum, so each enum value is the index of its spec in the returned vector.
 */
#include "whois/whois_fields.h"

#include "text/strings.h"

namespace korv {

std::vector<SourceFieldSpec> WhoisFieldSpecs() {
    // The vector is built anew on each call, so the Str captions are looked up in the current
    // language. An entry added here needs its enum value at the same position.
    std::vector<SourceFieldSpec> fieldSpecs = {
        TextField("State", ftDomainState, Str::domainstatus, 100, true),
        TextField("Server", ftServer, Str::server, 60, false),
        TextField("Proxy", ftInteger, Str::proxy, 0, false),
        TextField("RequestTime", ftDateTime, Str::requesttime, 0, false),
        TextField("Verified", ftExBoolean, Str::verified, 50, true),
        TextField("Person", ftString, Str::person, 80, true),
        TextField("Organization", ftString, Str::organization, 80, true),
        {"Email", ftString, "Email", 100, true}, // the one caption that is never translated
        TextField("Registrar", ftString, Str::registrar, 80, true),
        TextField("Created", ftDateTime, Str::created, 70, true),
        TextField("PaidTill", ftDateTime, Str::paidtill, 70, true),
        TextField("Freedate", ftDateTime, Str::freedate, 70, true),
        TextField("NServer", ftString, Str::nserver, 100, true),
        TextField("Updated", ftDateTime, Str::updated, 70, true),
        TextField("RegDmnId", ftString, Str::regdmnid, 80, true),
        TextField("RegIanaId", ftRequestCode, Str::regianaid, 70, true),
    };
    return fieldSpecs;
}

} // namespace korv

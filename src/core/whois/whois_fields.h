#pragma once
// The result fields the whois source contributes to the domain list, in their fixed
// order (the list places them after its four fixed fields).

#include <vector>

#include "model/field_defs.h"

namespace korv {

// Position of each whois result field among the source's fields.
enum WhoisField : int {
    wfState,
    wfServer,
    wfProxy,
    wfRequestTime,
    wfVerified,
    wfPerson,
    wfOrganization,
    wfEmail,
    wfRegistrar,
    wfCreated,
    wfPaidTill,
    wfFreedate,
    wfNServer,
    wfUpdated,
    wfRegDmnId,
    wfRegIanaId,
    kWhoisFieldCount
};

// The sixteen fieldSpecs, captions in the current language.
std::vector<SourceFieldSpec> WhoisFieldSpecs();

} // namespace korv

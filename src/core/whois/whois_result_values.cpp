/*
 * Converts between WhoisResult members and the TValue cells of the result fields, addressed by
 * WhoisField index. Reading supplies the three fields a WhoisResult lacks from the caller's
 * arguments, and writing ignores them, so a round trip keeps only the reply's own data.
 */
#include "whois/whois_result_values.h"

#include "whois/whois_fields.h"

namespace korv {

TValue WhoisResultValue(const WhoisResult& result, int index, int slot, TDateTime requestTime) {
    switch (index) {
    case wfState: return int32_t(result.State);
    // Server is the caller's slot number and Proxy is always 1; neither is stored in the result.
    case wfServer: return int32_t(slot);
    case wfProxy: return int32_t(1);
    case wfRequestTime: return requestTime;
    case wfVerified: return int32_t(result.Verified);
    case wfPerson: return result.Person;
    case wfOrganization: return result.Organization;
    case wfEmail: return result.Email;
    case wfRegistrar: return result.Registrar;
    case wfCreated: return result.Created;
    case wfPaidTill: return result.PaidTill;
    case wfFreedate: return result.Freedate;
    case wfNServer: return result.NServer;
    case wfUpdated: return result.Updated;
    case wfRegDmnId: return result.RegDmnId;
    case wfRegIanaId: return result.RegIanaId;
    default: return TValue();
    }
}

void SetWhoisResultValue(WhoisResult& result, int index, const TValue& value) {
    switch (index) {
    // State and Verified are cut to int8_t, and the four dates are read as floating-point values.
    case wfState: result.State = int8_t(value.toInt()); break;
    case wfVerified: result.Verified = int8_t(value.toInt()); break;
    case wfPerson: result.Person = value.toText(); break;
    case wfOrganization: result.Organization = value.toText(); break;
    case wfEmail: result.Email = value.toText(); break;
    case wfRegistrar: result.Registrar = value.toText(); break;
    case wfCreated: result.Created = value.toFloat(); break;
    case wfPaidTill: result.PaidTill = value.toFloat(); break;
    case wfFreedate: result.Freedate = value.toFloat(); break;
    case wfNServer: result.NServer = value.toText(); break;
    case wfUpdated: result.Updated = value.toFloat(); break;
    case wfRegDmnId: result.RegDmnId = value.toText(); break;
    case wfRegIanaId: result.RegIanaId = int32_t(value.toInt()); break;
    // Server, Proxy, RequestTime and any unknown index leave the result unchanged.
    default: break;
    }
}

} // namespace korv

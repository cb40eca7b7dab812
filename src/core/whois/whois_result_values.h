#pragma once
// The whois result fields as the worker base reads and writes them by index, the same
// for every protocol of the whois source.

#include "base/date_time.h"
#include "base/value.h"
#include "whois/whois_result.h"

namespace korv {

// Field `index` (WhoisField): the server is the worker's slot, the proxy field the
// constant 1, the request time the worker's last one; any other index has no value.
TValue WhoisResultValue(const WhoisResult& result, int index, int slot, TDateTime requestTime);
// The reverse for the fields a reply gives; server, proxy and request time are the
// worker's own and are left alone.
void SetWhoisResultValue(WhoisResult& result, int index, const TValue& value);

} // namespace korv

#pragma once
// How dates are shown to the user. The desktop program installs the system locale's
// short date and long time; everything else keeps the ISO default.

#include <functional>
#include <string>

#include "base/date_time.h"

namespace korv {

// (value, withTime) -> text. Called with a non-zero value only.
using DateFormatter = std::function<std::string(TDateTime value, bool withTime)>;

// Installs a formatter for all threads; an empty function restores the ISO default.
void SetDateFormatter(DateFormatter formatter);

// "2016-03-17", or "2016-03-17 04:00:00" with the time.
std::string IsoDateText(TDateTime value, bool withTime);

// The installed formatter's text; empty for 0 ("no date").
std::string FormatDate(TDateTime value);
// Date and time, the time left out when it is 00:00:00; empty for 0.
std::string FormatDateTime(TDateTime value);

} // namespace korv

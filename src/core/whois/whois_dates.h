#pragma once
// Dates as whois servers write them. Each server's layout is named by a code:
//   1  2015-03-17 or 2015-03-17T12:34:56.000Z (any separators; time optional)
//   2  2015. 03. 17.
//   3  20150317
//   4  17.03.2015
//   5  17-mar-2015
//   6  Tue Mar 17 12:00:00 2015 (a one-digit day may be followed by a blank)
//   7  Tue Mar 17 12:00:00 2015
// Fields are read at fixed positions, so a text in another layout, a field that
// is not a number or an impossible calendar date gives 0 ("no date").

#include <string_view>

#include "base/date_time.h"

namespace korv {

// Returns 0 when the text does not hold a date in the layout of `code`.
TDateTime ParseWhoisDate(std::string_view text, int code);

// 1..12 for jan..dec in any ASCII letter case, 0 for anything else.
int MonthNumber(std::string_view abbreviation);

} // namespace korv

/*
 * Turns day-number date values into display text through a formatter that any thread may install,
 * or through ISO text by default. Zero and out-of-range values are handled before any formatter is
 * called.
 */
#include "text/date_format.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>

#include "base/value.h"

namespace korv {
namespace {

std::mutex formatterMutex;
std::shared_ptr<const DateFormatter> formatter;

// The formatter is copied under the lock and called outside it, so a concurrent SetDateFormatter
// neither waits on the call nor destroys the function during it. An empty function falls back to
// ISO.
std::string formatWith(TDateTime value, bool withTime) {
    std::shared_ptr<const DateFormatter> current;
    {
        std::lock_guard lock(formatterMutex);
        current = formatter;
    }
    if (current && *current) return (*current)(value, withTime);
    return IsoDateText(value, withTime);
}

// Day numbers of 0001-01-01 and 10000-01-01. Values outside (a damaged document, a
// bad conversion) are not calendar dates; they are shown as numbers rather than hidden.
constexpr double kFirstDay = -693593;
constexpr double kEndDay = 2958466;

bool isCalendarDate(TDateTime value) {
    return std::isfinite(value) && value >= kFirstDay && value < kEndDay;
}

} // namespace

void SetDateFormatter(DateFormatter next) {
    // The shared pointer is built before locking, so the locked part is a single pointer swap.
    auto installed = std::make_shared<const DateFormatter>(std::move(next));
    std::lock_guard lock(formatterMutex);
    formatter = std::move(installed);
}

std::string IsoDateText(TDateTime value, bool withTime) {
    const DateTimeParts p = DecodeDateTime(value);
    char buffer[48];
    if (withTime)
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month,
                      p.day, p.hour, p.minute, p.second);
    else
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", p.year, p.month, p.day);
    return buffer;
}

std::string FormatDate(TDateTime value) {
    if (value == 0) return {};
    // Example: a NaN or a day past 9999-12-31 is printed as a plain number.
    if (!isCalendarDate(value)) return FormatGeneralFloat(value);
    return formatWith(value, false);
}

std::string FormatDateTime(TDateTime value) {
    if (value == 0) return {};
    if (!isCalendarDate(value)) return FormatGeneralFloat(value);
    const DateTimeParts p = DecodeDateTime(value);
    const bool midnight = p.hour == 0 && p.minute == 0 && p.second == 0;
    // Example: a value at exactly midnight gives the date alone, while one at 04:00:00 gives the
    // date and the time.
    return formatWith(value, !midnight);
}

} // namespace korv

/*
 * Converts between calendar dates and TDateTime values by going through a day count since 1970,
 * then shifting the origin to 1899-12-30. Encoding checks ranges first; decoding splits the whole
 * days from the fraction, whose absolute value is the time of day. The ISO formatter and parser
 * build on these, and NowLocal turns the system clock into local time on the same scale.
 */
#include "base/date_time.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace korv {
namespace {

// 1899-12-30 lies 25569 days before 1970-01-01, so 1970-01-01 encodes as 0 - (-25569) = 25569.
constexpr int64_t kDaysFrom1970To1899_12_30 = -25569;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t daysFromCivil(int64_t y, int m, int d) {
    // Counting from March puts the leap day at the end of a year: 2016-02-29 becomes day 365 of
    // year 2015.
    y -= m <= 2;
    // Eras are 400-year cycles of 146097 days; subtracting 399 makes the division round down for
    // negative years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

bool isLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

} // namespace

bool IsValidDate(int year, int month, int day) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    // February gains a day only in leap years, so 1900-02-29 fails (divisible by 100, not by 400).
    return day <= kDays[month - 1] + (month == 2 && isLeap(year));
}

std::optional<TDateTime> TryEncodeDate(int year, int month, int day) {
    if (!IsValidDate(year, month, day)) return std::nullopt;
    return double(daysFromCivil(year, month, day) - kDaysFrom1970To1899_12_30);
}

std::optional<TDateTime> TryEncodeTime(int hour, int minute, int second, int millisecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        millisecond < 0 || millisecond > 999)
        return std::nullopt;
    // A day is 86400000 ms, so 12:00:00.000 gives 43200000 / 86400000 = 0.5.
    return ((hour * 3600.0 + minute * 60.0 + second) * 1000.0 + millisecond) / 86400000.0;
}

TDateTime EncodeDateTime(const DateTimeParts& p) {
    // An invalid half counts as 0 rather than failing the whole value.
    TDateTime date = TryEncodeDate(p.year, p.month, p.day).value_or(0);
    TDateTime time = TryEncodeTime(p.hour, p.minute, p.second, p.millisecond).value_or(0);
    // Before 1899-12-30 the fraction counts forward from the (negative) day number.
    return date < 0 ? date - time : date + time;
}

int64_t DatePart(TDateTime value) {
    // Drops the fraction toward zero: -1.25 gives day -1, whose time of day is the 0.25 fraction.
    return int64_t(std::trunc(value));
}

DateTimeParts DecodeDateTime(TDateTime value) {
    DateTimeParts p;
    const int64_t days = DatePart(value);
    civilFromDays(days + kDaysFrom1970To1899_12_30, p.year, p.month, p.day);
    // The absolute value reads the time for negative dates too: -1.25 leaves 0.25, which is 06:00.
    int64_t ms = std::llround(std::fabs(value - double(days)) * 86400000.0);
    // Rounding a fraction just under 1 can reach a whole day; capping it keeps the date already
    // decoded.
    if (ms >= 86400000) ms = 86399999;
    p.hour = int(ms / 3600000);
    p.minute = int(ms / 60000 % 60);
    p.second = int(ms / 1000 % 60);
    p.millisecond = int(ms % 1000);
    return p;
}

std::string FormatIsoDateTime(TDateTime value) {
    // 0 means no date and formats as empty text.
    if (value == 0) return {};
    DateTimeParts p = DecodeDateTime(value);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                  p.minute, p.second);
    return buf;
}

std::string FormatIsoDateTimeMs(TDateTime value) {
    if (value == 0) return {};
    // Round up to the next millisecond, then format the exact parts.
    const double ms = std::ceil(value * 86400000.0 - 1e-6);
    DateTimeParts p = DecodeDateTime(ms / 86400000.0);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", p.year, p.month, p.day,
                  p.hour, p.minute, p.second, p.millisecond);
    return buf;
}

std::optional<TDateTime> ParseIsoDateTime(const std::string& text) {
    DateTimeParts p;
    int consumed = 0;
    // %n counts the characters read, so the date must fill exactly the first ten, as in
    // 2016-03-17.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &p.year, &p.month, &p.day, &consumed) != 3 ||
        consumed != 10)
        return std::nullopt;
    if (text.size() > 10) {
        int more = 0;
        if (std::sscanf(text.c_str() + 10, "T%2d:%2d:%2d%n", &p.hour, &p.minute, &p.second,
                        &more) != 3)
            return std::nullopt;
        size_t end = size_t(10 + more);
        // A fraction is taken only as a dot and three digits that end the text; anything else left
        // over fails below.
        if (end + 4 == text.size() && text[end] == '.') {
            int ms = 0, digits = 0;
            if (std::sscanf(text.c_str() + end + 1, "%3d%n", &ms, &digits) != 1 || digits != 3)
                return std::nullopt;
            p.millisecond = ms;
            end = text.size();
        }
        if (end != text.size()) return std::nullopt;
    }
    // sscanf checks only the shape; this rejects values such as month 13 or hour 24.
    if (!TryEncodeDate(p.year, p.month, p.day) ||
        !TryEncodeTime(p.hour, p.minute, p.second, p.millisecond))
        return std::nullopt;
    return EncodeDateTime(p);
}

TDateTime NowLocal() {
    using namespace std::chrono;
    // Microsecond precision: request windows are measured with these values.
    const int64_t micros =
        duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    const std::time_t seconds = std::time_t(micros / 1000000);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_gmtoff is the zone's offset from UTC in seconds at that instant, so adding it turns UTC
    // seconds into local wall-clock seconds.
    const double localSeconds = double(micros) / 1e6 + double(local.tm_gmtoff);
    return localSeconds / 86400.0 - double(kDaysFrom1970To1899_12_30);
}

} // namespace korv

#pragma once
// Date-times as stored everywhere in the program: days since 1899-12-30 with the
// time of day as the fraction; 0 means "no date".

#include <cstdint>
#include <optional>
#include <string>

namespace korv {

using TDateTime = double;

struct DateTimeParts {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

bool IsValidDate(int year, int month, int day);
// nullopt for an impossible calendar date or time of day.
std::optional<TDateTime> TryEncodeDate(int year, int month, int day);
std::optional<TDateTime> TryEncodeTime(int hour, int minute, int second, int millisecond = 0);
TDateTime EncodeDateTime(const DateTimeParts& parts); // parts must be valid
DateTimeParts DecodeDateTime(TDateTime value);
// Whole days (the date part), rounding toward the earlier day for negative values.
int64_t DatePart(TDateTime value);

// "2016-03-17T04:00:00", to the second; empty for 0.
std::string FormatIsoDateTime(TDateTime value);
// "2016-03-17T04:00:00.250": to the millisecond, rounded up (request histories:
// a stored time must never be earlier than the request it stands for).
std::string FormatIsoDateTimeMs(TDateTime value);
// Accepts "YYYY-MM-DD", "YYYY-MM-DDTHH:MM:SS" and "YYYY-MM-DDTHH:MM:SS.mmm".
std::optional<TDateTime> ParseIsoDateTime(const std::string& text);

// Current local time as a TDateTime.
TDateTime NowLocal();

} // namespace korv

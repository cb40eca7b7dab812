/*
 * Turns a whois date text into a TDateTime by reading fixed 1-based character positions chosen by
 * the layout code. A minimum length is checked for each code before any field is read. Every
 * failure, from a short text to a non-digit or an impossible date, comes out as 0.
 */
#include "whois/whois_dates.h"

#include <array>
#include <optional>

#include "base/text_utils.h"

namespace korv {
namespace {

// Characters `first`..`first + count - 1` (1-based), clipped to the text, so a
// field beyond the end comes out short or empty and then fails to convert.
std::string_view Field(std::string_view text, size_t first, size_t count) {
    if (first < 1 || first > text.size()) return {};
    return text.substr(first - 1, count);
}

// A decimal number that may be preceded by blanks (the day of "Tue Mar  7").
std::optional<int> Number(std::string_view field) {
    // Only leading blanks are skipped. A trailing blank or any other non-digit fails, and an empty
    // or all-blank field gives no number.
    size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t'))
        ++i;
    if (i == field.size()) return std::nullopt;
    int value = 0;
    for (; i < field.size(); ++i) {
        if (field[i] < '0' || field[i] > '9') return std::nullopt;
        value = value * 10 + (field[i] - '0');
    }
    return value;
}

std::string_view TrimTrailingBlanks(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

TDateTime DateOrZero(std::optional<int> year, int month, std::optional<int> day) {
    // Month 0 is how MonthNumber and a failed numeric month say the month is unknown.
    if (!year || month == 0 || !day) return 0;
    return TryEncodeDate(*year, month, *day).value_or(0);
}

TDateTime NumericDate(std::string_view year, std::string_view month, std::string_view day) {
    auto m = Number(month);
    return DateOrZero(Number(year), m ? *m : 0, Number(day));
}

// Layout 1: the time is optional, and each part counts only when the parts
// before it were numbers; milliseconds default to 0.
TDateTime IsoLikeDateTime(std::string_view text) {
    TDateTime date = NumericDate(Field(text, 1, 4), Field(text, 6, 2), Field(text, 9, 2));
    // A text of up to thirteen characters gives the date alone. For "2015-03-17T12:34:56.000Z" the
    // hour is read at 12, the minute at 15, the second at 18 and the milliseconds at 21-23.
    if (date == 0 || text.size() <= 13) return date;
    DateTimeParts time;
    if (auto hour = Number(Field(text, 12, 2))) {
        time.hour = *hour;
        if (auto minute = Number(Field(text, 15, 2))) {
            time.minute = *minute;
            if (auto second = Number(Field(text, 18, 2))) {
                time.second = *second;
                time.millisecond = Number(Field(text, 21, 3)).value_or(0);
            }
        }
    }
    auto fraction = TryEncodeTime(time.hour, time.minute, time.second, time.millisecond);
    if (!fraction) return 0;
    // For a negative date value the time fraction is subtracted rather than added.
    return date < 0 ? date - *fraction : date + *fraction;
}

} // namespace

int MonthNumber(std::string_view abbreviation) {
    static constexpr std::array<std::string_view, 12> kMonths = {
        "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    // The text must be exactly three characters, so "March" gives 0.
    if (abbreviation.size() != 3) return 0;
    for (size_t i = 0; i < kMonths.size(); ++i)
        if (EqualsIgnoringAsciiCase(abbreviation, kMonths[i])) return int(i) + 1;
    return 0;
}

TDateTime ParseWhoisDate(std::string_view text, int code) {
    const size_t n = text.size();
    switch (code) {
    case 1:
        return n > 9 ? IsoLikeDateTime(text) : 0;
    case 2:
        return n > 9 ? NumericDate(Field(text, 1, 4), Field(text, 7, 2), Field(text, 11, 2)) : 0;
    case 3:
        return n > 7 ? NumericDate(Field(text, 1, 4), Field(text, 5, 2), Field(text, 7, 2)) : 0;
    case 4:
        // For "17.03.2015" the year is read from position 7, the month from 4 and the day from 1.
        return n > 9 ? NumericDate(Field(text, 7, 4), Field(text, 4, 2), Field(text, 1, 2)) : 0;
    case 5:
        if (n <= 10) return 0;
        return DateOrZero(Number(Field(text, 8, 4)), MonthNumber(Field(text, 4, 3)),
                          Number(Field(text, 1, 2)));
    case 6:
    case 7: {
        if (n <= 9) return 0;
        std::string_view day = Field(text, 9, 2);
        if (code == 6) day = TrimTrailingBlanks(day);
        // The year is the last four characters, wherever the time ends. With code 6 the day "7 "
        // from "Tue Mar 7  12:00:00 2015" is trimmed to 7, while code 7 keeps the day as read, so
        // only a leading blank is accepted there.
        return DateOrZero(Number(text.substr(n - 4)), MonthNumber(Field(text, 5, 3)), Number(day));
    }
    default:
        return 0;
    }
}

} // namespace korv

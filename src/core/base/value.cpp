/*
 * Converts a TValue between its four kinds. Text is read with std::from_chars after trimming bytes
 * up to space and one leading "+", and anything left unparsed turns the whole result into 0.
 * Floats become integers by rounding with saturation, and float text comes from to_chars.
 */
#include "base/value.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace korv {
namespace {

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && uint8_t(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && uint8_t(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

int64_t roundToInt(double value) {
    if (std::isnan(value)) return 0;
    // 9.2e18 is below 2^63 (about 9.22e18), so larger magnitudes saturate instead of overflowing
    // the cast; NaN already read as 0 above.
    constexpr double kLimit = 9.2e18; // inside int64_t, so the cast is defined
    if (value >= kLimit) return std::numeric_limits<int64_t>::max();
    if (value <= -kLimit) return std::numeric_limits<int64_t>::min();
    // nearbyint rounds in the current rounding mode, by default to nearest with ties to even, so
    // 2.5 gives 2.
    return int64_t(std::nearbyint(value));
}

int64_t parseInt(std::string_view text) {
    text = trimBlanks(text);
    // from_chars accepts "-" but not "+", so one plus sign is dropped here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int64_t result = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    // Out of range, no digits and trailing characters all give 0: "12abc" and "1e3" read as 0
    // here, while toFloat reads "1e3" as 1000.
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return result;
}

double parseFloat(std::string_view text) {
    text = trimBlanks(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double result = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return result;
}

} // namespace

int64_t TValue::toInt() const {
    switch (kind()) {
    case Kind::Empty:
        return 0;
    case Kind::Integer:
        return std::get<int64_t>(value_);
    case Kind::Float:
        return roundToInt(std::get<double>(value_));
    case Kind::Text:
        return parseInt(std::get<std::string>(value_));
    }
    return 0;
}

double TValue::toFloat() const {
    switch (kind()) {
    case Kind::Empty:
        return 0;
    case Kind::Integer:
        return double(std::get<int64_t>(value_));
    case Kind::Float:
        return std::get<double>(value_);
    case Kind::Text:
        return parseFloat(std::get<std::string>(value_));
    }
    return 0;
}

std::string TValue::toText() const {
    switch (kind()) {
    case Kind::Empty:
        return {};
    case Kind::Integer:
        return std::to_string(std::get<int64_t>(value_));
    case Kind::Float:
        return FormatGeneralFloat(std::get<double>(value_));
    case Kind::Text:
        return std::get<std::string>(value_);
    }
    return {};
}

std::string FormatGeneralFloat(double value) {
    // to_chars, unlike printf, ignores the C locale a desktop toolkit may have set.
    char buffer[32];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
}

} // namespace korv

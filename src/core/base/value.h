#pragma once
// The value of one cell as the list hands it out and takes it in: empty, integer,
// float or text. Conversions follow what a caller asks for, so a 32-bit state, an
// 8-bit state written by a worker and a date can all be read as an integer or text.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace korv {

class TValue {
public:
    enum class Kind : uint8_t { Empty, Integer, Float, Text };

    TValue() = default;
    TValue(int32_t value) : value_(int64_t(value)) {}
    TValue(int64_t value) : value_(value) {}
    TValue(double value) : value_(value) {}
    TValue(std::string value) : value_(std::move(value)) {}
    TValue(std::string_view value) : value_(std::string(value)) {}
    TValue(const char* value) : value_(std::string(value)) {}

    Kind kind() const { return Kind(value_.index()); }
    bool isEmpty() const { return kind() == Kind::Empty; }

    // Empty reads as 0; a float is rounded to nearest (ties to even); a text that is
    // not a whole decimal number (blanks around it allowed) reads as 0.
    int64_t toInt() const;
    // Empty reads as 0; a text that is not a number reads as 0.
    double toFloat() const;
    // Empty reads as ""; numbers in decimal, floats with up to 15 significant digits.
    std::string toText() const;

    friend bool operator==(const TValue&, const TValue&) = default;

private:
    std::variant<std::monostate, int64_t, double, std::string> value_;
};

// A float in the general format: shortest form with up to 15 significant digits.
std::string FormatGeneralFloat(double value);

} // namespace korv

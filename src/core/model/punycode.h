#pragma once
// Punycode (RFC 3492: base 36, tmin 1, tmax 26, skew 38, damp 700, initial bias 72,
// initial n 128, delimiter "-"), without mixed-case annotation: basic code points are
// copied as they are and digits are written in lower case.
//
// Both directions work on 16-bit code units, as our labels always have. A character outside
// the Basic Multilingual Plane therefore travels as its two surrogate units: the encoder
// treats each unit as a code point of its own, and the decoder rejects any decoded value
// above 0xFFFF. Our own ACE labels of such characters round-trip; the standard code-point
// encoding of them (what other programs produce) is rejected by the decoder.
//
// Values are 32-bit unsigned, with the overflow checks of RFC 3492 section 6.4: whatever would
// exceed 32 bits is an error. (Products are compared in 64 bits rather than by the RFC's
// divisions: the same inputs fail, without a division per digit.)

#include <string>
#include <string_view>

namespace korv {

enum class PunycodeStatus {
    success,
    badInput,  // non-ASCII byte among the basic code points, or not a base-36 digit
    overflow,  // a value does not fit 32 bits
    beyondBmp, // a decoded code point above 0xFFFF
};

// Bytes the encoding of `units` code units may take: the basic ones, the delimiter, and at
// most 11 digits (a 32-bit value) for each of the others.
constexpr size_t PunycodeEncodedBound(size_t units) {
    return units * 11 + 1;
}

// Appends the encoding of input to output (which is left as it was on failure).
PunycodeStatus PunycodeEncode(std::u16string_view input, std::string& output);
// The same into `out`, which must have room for PunycodeEncodedBound(input.size()) bytes;
// `length` is how many were written.
PunycodeStatus PunycodeEncode(std::u16string_view input, char* out, size_t& length);
// Replaces output with the decoded units; output is unspecified on failure.
PunycodeStatus PunycodeDecode(std::string_view input, std::u16string& output);
// The same into `units`, which has room for `room` units, at least input.size() (a decoded
// label never has more units than its encoding has bytes); `count` is how many were written.
// Room to spare lets short labels be decoded faster.
PunycodeStatus PunycodeDecode(std::string_view input, char16_t* units, size_t room, size_t& count);

} // namespace korv

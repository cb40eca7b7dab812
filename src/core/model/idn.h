#pragma once
// Conversion of single labels between their Unicode form and the ACE ("xn--") form sent to
// whois servers. A full domain is converted label by label: Utf8ToAce(name) + "." +
// Utf8ToAce(zone). Labels are expected in lower case already; no case mapping or other
// normalisation is done here.
//
// Errors never surface: a label that cannot be converted is returned unchanged. Characters
// outside the Basic Multilingual Plane travel as UTF-16 surrogate pairs (see punycode.h);
// a decoded label whose surrogates do not pair up counts as an error.

#include <string>
#include <string_view>

namespace korv {

inline constexpr std::string_view kAcePrefix = "xn--";

// A label of ASCII only (the empty label included) is returned as it is; otherwise
// "xn--" + Punycode. Units that cannot be converted back to UTF-8 become U+FFFD.
std::string LabelToAce(std::u16string_view label);
// The same for a UTF-8 label; text that is not valid UTF-8 is returned unchanged.
std::string Utf8ToAce(std::string_view label);
// Utf8ToAce(label) appended to `out`: no allocation once `out` is large enough.
void AppendUtf8ToAce(std::string_view label, std::string& out);

// Decodes text that starts with "xn--" (exactly: "XN--" is not recognised); anything else,
// and text the decoder rejects, is returned unchanged (invalid UTF-8 becomes U+FFFD).
std::u16string AceToLabel(std::string_view text);
// The same with UTF-8 output; text that is not decoded comes back byte for byte.
std::string AceToUtf8(std::string_view text);
// AceToUtf8 into `out`, reusing its storage and a per-thread buffer: no allocation once
// both are large enough, for callers that convert millions of names.
void AceToUtf8Into(std::string_view text, std::string& out);
// What AceToLowerUtf8Into saw of the decoded text before lowering it.
struct DecodedAceShape {
    size_t bytes = 0;            // its length in UTF-8
    bool startsNonAscii = false; // its first character is not ASCII
    bool hasNonAscii = false;    // some character is not ASCII
    bool lowered = false;        // lowering changed some character
};
// Utf8Lower(AceToUtf8(text)) in one pass, each character lowered as it is written, for text
// that AceToUtf8 decodes; false (out unspecified) for any other text. No allocation once
// `out` is large enough.
bool AceToLowerUtf8Into(std::string_view text, std::string& out, DecodedAceShape& shape);
// AceToUtf8 for text that starts with "xn--", text unchanged otherwise.
std::string AceToDisplay(std::string_view text);

} // namespace korv

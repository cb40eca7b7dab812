#pragma once
// Small text helpers shared by name parsing, import and the whois code.
// All text is UTF-8 unless a parameter says otherwise.

#include <string>
#include <string_view>

namespace korv {

// Note the order: text first, prefix second. False when text is shorter than prefix.
// Inline: with a constant prefix the compare is one load.
inline bool StartsWithStr(std::string_view text, std::string_view prefix) {
    return text.starts_with(prefix);
}
// Compares the first prefix.size() bytes of text with prefix after lower-casing both with
// Utf8Lower (language-neutral simple case mapping, ASCII included), so "WWW." matches "www."
// and "ПРИМЕР" matches "пример".
bool StartsWithText(std::string_view text, std::string_view prefix);

// Strips from both ends every byte that cannot belong to a domain name: everything except
// "-", ".", digits, ASCII letters and bytes from 128 up (UTF-8 sequences). Inner bytes stay.
std::string TrimToDomainChars(std::string_view text);
// The same without copying: the result views into text.
std::string_view TrimToDomainCharsView(std::string_view text);

// What follows the first "://", cut before the first "/" and then before the first ":".
std::string HostOfUrl(std::string_view text);
// The same without copying: the result views into text.
std::string_view HostOfUrlView(std::string_view text);

// True for an address that opens a web page: "http://" or "https://" (any case) and more.
// Addresses that arrive from outside are opened only when this holds, so that no file,
// program or mail client is started through them.
bool IsWebAddress(std::string_view text);

// The text with every bidirectional control (U+061C, U+200E, U+200F, U+202A-U+202E,
// U+2066-U+2069) written out as "<U+202E>": shown raw they reorder the letters around
// them, so that "\u202Eexe.txt" reads as "txt.exe". For texts from outside shown to people.
std::string VisibleBidiControls(std::string_view text);

// Trims bytes below 33 (controls and space) from both ends.
std::string_view TrimControlsAndSpaces(std::string_view text);

// At most maxBytes of text, cut before a UTF-8 sequence rather than inside it.
std::string_view Utf8Prefix(std::string_view text, size_t maxBytes);

bool IsAscii(std::string_view text);
// Only A-Z change; every other byte stays. For keys, host names and protocol words.
constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
std::string AsciiLowered(std::string_view text);
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// Lower case by the language-neutral Unicode simple case mapping, one code point at a time.
// Bytes that are not valid UTF-8 are copied as they are.
std::string Utf8Lower(std::string_view text);
// The same into out (its capacity is reused: no allocation on a hot path that keeps out).
void Utf8LowerInto(std::string_view text, std::string& out);
// The lower case of one code point, as Utf8Lower maps it.
char32_t LowerCase(char32_t codePoint);
// One Unicode scalar value as UTF-8 at p (room for four bytes); returns the end.
char* WriteUtf8(char32_t codePoint, char* p);
// The lower case of U+0080..U+07FF (Latin, Greek, Cyrillic and more) as Utf8Lower maps them,
// indexed by code point - 0x80: for loops that lower such letters by the million.
const char32_t* TwoByteLowerCases();

// Strict conversions. On failure (invalid UTF-8; unpaired surrogate) they return false and
// out still receives the whole text with U+FFFD in place of each offending byte or unit.
bool Utf8ToUtf16(std::string_view text, std::u16string& out);
bool Utf16ToUtf8(std::u16string_view text, std::string& out);

} // namespace korv

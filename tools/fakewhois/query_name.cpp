/*
 * Reduces a whois query line to the lower-case name it asks about, and checks whether that name is
 * fit to use as a file name in the replies folder. Trim and the case-insensitive prefix test are
 * local helpers. AsciiLower and AsciiUpper change only the letters A to Z and a to z, leaving
 * every other byte, UTF-8 included, untouched.
 */
#include "query_name.h"

#include <array>

namespace korv::fakewhois {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           AsciiLower(text.substr(0, prefix.size())) == AsciiLower(prefix);
}

} // namespace

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string AsciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string ReduceQueryLine(std::string_view line) {
    // "domain = " must be tried before its own prefix "domain ".
    static constexpr std::array<std::string_view, 3> kPrefixes = {"-C UTF-8 -T dn,ace ",
                                                                  "domain = ", "domain "};
    // Trimming first lets the prefixes match at the very start. Only the first matching prefix is
    // removed, and "/e" is matched case-sensitively. Example: " Domain = Example.COM/e\r\n" trims
    // to "Domain = Example.COM/e", loses "domain = " to give "Example.COM/e", loses "/e", and
    // becomes "example.com".
    std::string_view name = Trim(line);
    for (std::string_view prefix : kPrefixes) {
        if (StartsWithIgnoringCase(name, prefix)) {
            name.remove_prefix(prefix.size());
            break;
        }
    }
    if (name.size() >= 2 && name.substr(name.size() - 2) == "/e") name.remove_suffix(2);
    return AsciiLower(Trim(name));
}

bool IsSafeFileName(std::string_view name) {
    // A leading dot rules out hidden files and "." itself, and ".." is refused anywhere in the
    // name, before any byte is examined.
    if (name.empty() || name.front() == '.') return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f) return false;
    }
    return true;
}

} // namespace korv::fakewhois

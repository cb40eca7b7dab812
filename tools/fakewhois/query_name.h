#pragma once
// Turning a whois query line into the name it asks about, and deciding whether that
// name may be used as a file name inside the replies folder.

#include <string>
#include <string_view>

namespace korv::fakewhois {

// Strips the line end, surrounding blanks, the query forms' prefixes ("domain ",
// "domain = ", "-C UTF-8 -T dn,ace ") and the "/e" suffix, and lower-cases ASCII.
std::string ReduceQueryLine(std::string_view line);

// False for anything that could leave the folder or name a hidden file: empty names,
// "/", "\", "..", a leading ".", control characters.
bool IsSafeFileName(std::string_view name);

std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);

} // namespace korv::fakewhois

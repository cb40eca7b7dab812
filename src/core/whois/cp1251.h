#pragma once
// The Cyrillic legacy code page (Windows-1251), in which some registries still
// send the non-ASCII parts of their replies.

#include <string>
#include <string_view>

namespace korv {

// Every byte from 0x80 becomes its UTF-8 character; the one unassigned byte,
// 0x98, becomes U+0098 so that nothing is lost.
std::string Cp1251ToUtf8(std::string_view text);

// For servers that moved from Windows-1251 to UTF-8: text that is valid UTF-8
// stays as it is (Windows-1251 Cyrillic is practically never valid UTF-8, as
// its letters are all bytes from 0xC0 up), anything else is converted.
std::string Cp1251OrUtf8ToUtf8(std::string_view text);

} // namespace korv

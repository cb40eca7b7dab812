#pragma once
// Text files in: reading one whole and splitting text into lines, for name lists,
// settings, group files, keyword lists and downloaded lists alike.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korv {

// The first CR or LF in [from, end), or end when there is none.
const char* FindLineBreak(const char* from, const char* end);
// Splits text at CR LF, LF and lone CR; a final line break adds no empty line.
std::vector<std::string_view> SplitTextLines(std::string_view text);
// The lines of a text file as a memo holds them: a leading UTF-8 byte order mark dropped,
// then split as SplitTextLines does.
std::vector<std::string> TextFileLines(std::string_view text);

// The whole file as bytes; false with "path: reason" in `error` when it cannot be read.
// With `maxBytes`, reading stops after maxBytes + 1 bytes (an endless file ends too); the
// caller tells a text that long apart as too long.
bool ReadTextFile(const std::string& path, std::string& text, std::string& error,
                  size_t maxBytes = SIZE_MAX);

} // namespace korv

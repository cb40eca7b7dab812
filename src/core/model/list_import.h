#pragma once
// Name lists in: typed or pasted lines and imported text files become parsed names.

#include <string>
#include <string_view>
#include <vector>

#include "model/domain_name.h"

namespace korv {

// Splits text at CR LF, LF and lone CR; a final line break adds no empty line.
std::vector<std::string_view> SplitTextLines(std::string_view text);

// Every line that parses, in line order; the others are dropped silently.
TDomainArray AddDomainsFromLines(const std::vector<std::string_view>& lines);

// An imported line: with a comma at byte position 4 or later (1-based) only the
// text before the first comma is kept ("name.com,other,columns"); a comma at
// positions 1 to 3 leaves the line whole.
std::string_view ImportedLineText(std::string_view line);

// The whole file as bytes; false with "path: reason" in `error` when it cannot be read.
bool ReadTextFile(const std::string& path, std::string& text, std::string& error);

// The names of an imported file's text (bytes as they are, no code-page conversion).
TDomainArray ImportDomainListText(std::string_view text);
// Reads and converts a file; false with a message in `error` when it cannot be read.
bool ImportDomainListFile(const std::string& path, TDomainArray& names, std::string& error);

} // namespace korv

#pragma once
// The text operations of the "Input domain names" dialog, on its lines (one candidate name
// per line). The dialog only shows the lines and calls these.

#include <string>
#include <string_view>
#include <vector>

#include "model/domain_name.h"

namespace korv {

using TextLines = std::vector<std::string>;

// Drops every line that does not parse and rewrites the others as Name + "." + zone name,
// in place and in order. Duplicates stay.
void ValidateDomainLines(TextLines& lines);

// Alphabetical order, comparing case-insensitively (Unicode simple case mapping).
void SortLinesAlpha(TextLines& lines);

// Keeps the first of every group of lines equal apart from letter case; order unchanged.
void DeleteDuplicateLines(TextLines& lines);

inline constexpr std::string_view kLineCounterCaption = "Domains: ";
// The status text: the caption and the number of lines (empty lines count). The desktop
// program passes its translated caption.
std::string LineCounterText(size_t lineCount, std::string_view caption = kLineCounterCaption);

// Appends Name + "." + zone name of every entry, in order (generated names).
void AppendDomainLines(const TDomainArray& names, TextLines& lines);

// "Open...": appends the file's lines (CR, LF or CR LF; bytes as they are). On a read
// error `lines` is left as it was and `error` says why.
bool AppendLinesFromFile(const std::string& path, TextLines& lines, std::string& error);

// "Save...": every line followed by CR LF, bytes as held, through a temporary file so a
// failed save keeps the previous file.
bool SaveLinesToFile(const std::string& path, const TextLines& lines, std::string& error);

} // namespace korv

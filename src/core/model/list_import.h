#pragma once
// Name lists in: typed or pasted lines and imported text files become parsed names.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/read_control.h"
#include "model/domain_name.h"

namespace korv {

// Every line that parses, in line order; the others are dropped silently.
TDomainArray AddDomainsFromLines(const std::vector<std::string_view>& lines);

// An imported line: with a comma at byte position 4 or later (1-based) only the
// text before the first comma is kept ("name.com,other,columns"); a comma at
// positions 1 to 3 leaves the line whole.
std::string_view ImportedLineText(std::string_view line);

// The names of an imported file's text (bytes as they are, no code-page conversion).
TDomainArray ImportDomainListText(std::string_view text);

// A name field holds this many bytes; an imported line whose name part is longer is
// skipped and counted.
inline constexpr size_t kMaxNameLineBytes = 128;
// A line this long is no name list's: reading stops with an error (binary input such as
// /dev/zero would otherwise never end).
inline constexpr size_t kMaxListLineBytes = size_t(1) << 20;

struct ListImportCounts {
    size_t longLines = 0; // lines skipped for a name part longer than kMaxNameLineBytes
};

// Calls `onLine` for every line of the stream (CR LF, LF or lone CR; a final line break
// adds no empty line) with at most `keep` bytes of it and whether more were cut off, so
// that memory stays bounded whatever the input. False with "name: reason" in `error` on
// a read error or a line longer than kMaxListLineBytes.
// With a control, progress is published and a cancel ends reading with false (the caller
// tells a cancel from an error by the control).
bool ForEachBoundedLine(std::FILE* stream, const std::string& name, size_t keep,
                        const std::function<void(std::string_view line, bool cut)>& onLine,
                        std::string& error, const ReadControl* control = nullptr);

// Reads a list from a stream and appends its names, as ImportDomainListText does.
bool ImportDomainListStream(std::FILE* stream, const std::string& name, TDomainArray& names,
                            ListImportCounts& counts, std::string& error,
                            const ReadControl* control = nullptr);
// Reads and converts a file; false with a message in `error` when it cannot be read or is
// not a regular file: a device (/dev/zero), a FIFO or a folder could hold the reader for ever
// or is no list, so it is refused before anything is read (kNotARegularFileReason).
bool ImportDomainListFile(const std::string& path, TDomainArray& names, std::string& error,
                          ListImportCounts* counts = nullptr, const ReadControl* control = nullptr);
inline constexpr const char* kNotARegularFileReason =
    "not a regular file: devices, pipes and folders are not imported";

} // namespace korv

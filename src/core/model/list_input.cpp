/*
 * Tidies the lines of a name list. Validation rewrites each line that parses in name-dot-zone form
 * and drops the rest. Sorting and duplicate removal compare the lines lower-cased with Utf8Lower.
 * The file functions read lines from a text file, or write them back with CR LF endings through an
 * atomic file write.
 */
#include "model/list_input.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>

#include "base/atomic_file_writer.h"
#include "base/text_file.h"
#include "base/text_utils.h"

namespace korv {
namespace {

// The form every validated or appended line takes: the parsed name, a dot, then the text ZoneName
// gives for its zone.
std::string NormalisedName(const TDomainName& name) {
    std::string text = name.Name;
    text += '.';
    text += ZoneName(name.Zone);
    return text;
}

} // namespace

void ValidateDomainLines(TextLines& lines) {
    TDomainName name;
    size_t kept = 0;
    for (std::string& line : lines) {
        // Lines that do not parse are dropped; kept never passes the current index, so only lines
        // already read are overwritten.
        if (!ParseDomainName(line, name)) continue;
        lines[kept++] = NormalisedName(name);
    }
    lines.resize(kept);
}

void SortLinesAlpha(TextLines& lines) {
    // Lower-case each line once, not once per comparison.
    std::vector<std::string> keys;
    keys.reserve(lines.size());
    for (const std::string& line : lines)
        keys.push_back(Utf8Lower(line));
    std::vector<size_t> order(lines.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Stable, so lines that differ only in case keep their input order.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    TextLines sorted;
    sorted.reserve(lines.size());
    for (size_t i : order)
        sorted.push_back(std::move(lines[i]));
    lines = std::move(sorted);
}

void DeleteDuplicateLines(TextLines& lines) {
    std::unordered_set<std::string> seen;
    seen.reserve(lines.size());
    size_t kept = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The first spelling of a name stays and later ones that differ only in case are removed;
        // the lines that remain keep their order.
        if (!seen.insert(Utf8Lower(lines[i])).second) continue;
        if (kept != i) lines[kept] = std::move(lines[i]);
        ++kept;
    }
    lines.resize(kept);
}

std::string LineCounterText(size_t lineCount, std::string_view caption) {
    // Example: caption "Lines: " and 12 give "Lines: 12".
    return std::string(caption) + std::to_string(lineCount);
}

void AppendDomainLines(const TDomainArray& names, TextLines& lines) {
    lines.reserve(lines.size() + names.size());
    for (const TDomainName& name : names)
        lines.push_back(NormalisedName(name));
}

bool AppendLinesFromFile(const std::string& path, TextLines& lines, std::string& error) {
    std::string text;
    // A file that cannot be read leaves lines untouched.
    if (!ReadTextFile(path, text, error)) return false;
    for (std::string_view line : SplitTextLines(text))
        lines.emplace_back(line);
    return true;
}

bool SaveLinesToFile(const std::string& path, const TextLines& lines, std::string& error) {
    size_t size = 0;
    // Two extra bytes per line for CR LF, so the text is built without reallocating.
    for (const std::string& line : lines)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return WriteFileAtomically(path, text, error);
}

} // namespace korv

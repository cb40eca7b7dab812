/*
 * Keeps an INI file in memory as a preamble of untouched lines plus sections of lines, each either
 * a key=value entry or a line kept as read, so toText writes comments and unknown lines back where
 * they were. load checks the text with NotSettingsReason, and loadFromText builds sections through
 * sectionFor and writeString. Every reader goes through findEntry, which uses per-section maps
 * from lower-cased keys to line positions. Because those maps hold positions, lines are only
 * appended or flagged deleted, except when eraseSection clears a section's map. A file refused on
 * load is remembered in refused_, and save() will not write over it.
 */
#include "settings/ini_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "base/atomic_file_writer.h"
#include "base/document_magic.h"
#include "base/text_file.h"
#include "base/text_utils.h"

namespace korv {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Strips spaces and tabs from both ends and also a trailing carriage return, so CRLF lines read
// like LF lines; a leading carriage return is kept.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Requires a non-empty line; every caller tests for empty first.
bool isComment(std::string_view line) {
    return line.front() == ';' || line.front() == '#';
}

// Any line of two or more characters framed by brackets counts, so "[]" opens a section whose name
// is empty.
bool isSectionHeader(std::string_view line) {
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

// The key of a "key=value" line, or "" when the line is none.
std::string_view keyOf(std::string_view line) {
    // The key ends at the first '=', so in "a=b=c" the key is "a"; a line such as "=x" has an
    // empty key and so is not an entry.
    const size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view() : trim(line.substr(0, eq));
}

} // namespace

// The checks run from cheapest to costliest: size, the document magic, NUL bytes, and then a count
// of lines.
std::string NotSettingsReason(std::string_view text) {
    if (text.size() > kMaxSettingsFileBytes) return "too large for a settings file";
    // The magic opens a document, after its length byte.
    if (text.starts_with(kDocumentMagic) ||
        (!text.empty() && text.substr(1).starts_with(kDocumentMagic)))
        return "a document, not a settings file";
    if (text.find('\0') != std::string_view::npos) return "binary data (NUL bytes), not settings";
    if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
    // Blank lines and comments count on neither side. A header counts as understood, and so does a
    // key line inside a section; key lines before any header do not. Example: "[A]", "x=1" and
    // three plain lines give 2 understood against 3 not understood, so the text is refused.
    size_t understood = 0, notUnderstood = 0;
    bool inSection = false;
    while (!text.empty()) {
        const size_t eol = text.find('\n');
        const std::string_view line = trim(text.substr(0, eol));
        // When no newline is left, the rest of the text is the last line, so a final line without
        // a newline still counts.
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        if (line.empty() || isComment(line)) continue;
        if (isSectionHeader(line)) {
            inSection = true;
            ++understood;
        } else if (inSection && !keyOf(line).empty()) {
            ++understood;
        } else {
            ++notUnderstood;
        }
    }
    // A tie is accepted, and text with only comments and blanks leaves both counts at zero.
    if (notUnderstood > understood) return "mostly lines that are not settings";
    return "";
}

IniFile::IniFile(std::string path) {
    load(path);
}

// Every field is reset first, so a failed load leaves an empty INI bound to the new path rather
// than the previous content.
bool IniFile::load(const std::string& path) {
    path_ = path;
    error_.clear();
    preamble_.clear();
    sections_.clear();
    sectionIndex_.clear();
    modified_ = false;
    refused_ = false;
    std::error_code ec;
    // path_ is already set, so a later save() creates the file.
    if (!std::filesystem::exists(path, ec)) return true; // a missing file is an empty INI
    std::string text;
    // ReadTextFile gets the size limit and reports into error_; refused_ then keeps save() from
    // replacing a file that could not be read.
    if (!ReadTextFile(path, text, error_, kMaxSettingsFileBytes)) {
        refused_ = true;
        return false;
    }
    if (const std::string reason = NotSettingsReason(text); !reason.empty()) {
        error_ = path + ": " + reason;
        refused_ = true;
        return false;
    }
    loadFromText(text);
    // loadFromText marks the INI modified, but content just read from disk counts as unmodified.
    modified_ = false;
    return true;
}

// A null section means the line comes before the first header and goes to the preamble; inside a
// section the whole text is stored in key of a non-entry Line.
void IniFile::keepLine(Section* section, std::string_view line) {
    if (section)
        section->lines.push_back(Line{std::string(line), {}, false, false});
    else
        preamble_.emplace_back(line);
}

void IniFile::loadFromText(std::string_view text) {
    preamble_.clear();
    sections_.clear();
    sectionIndex_.clear();
    if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
    // Sections are reached by index: a section added later may move the others.
    size_t current = size_t(-1);
    // current starts as size_t(-1), which stands for no section yet, so section() is null until
    // the first header.
    auto section = [&]() { return current == size_t(-1) ? nullptr : &sections_[current]; };
    while (!text.empty()) {
        size_t eol = text.find('\n');
        std::string_view line = trim(text.substr(0, eol));
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        // A header repeated later reopens the existing section (matched case-insensitively) and
        // its lines join that section. The header line itself is not kept, because toText writes
        // one header per section.
        if (!line.empty() && isSectionHeader(line)) {
            const Section& opened = sectionFor(trim(line.substr(1, line.size() - 2)));
            current = size_t(&opened - sections_.data());
            continue;
        }
        // Comments and blank lines get an empty key, so they are kept as they stand, and so are
        // key lines before the first header.
        const std::string_view key =
            line.empty() || isComment(line) ? std::string_view() : keyOf(line);
        if (!section() || key.empty()) {
            keepLine(section(), line);
            continue;
        }
        // Later duplicates win, as a lookup-then-write would do.
        writeString(section()->name, key, trim(line.substr(line.find('=') + 1)));
    }
    // Blank lines that end a section are the separator toText writes anyway.
    for (Section& s : sections_)
        while (!s.lines.empty() && !s.lines.back().isEntry && s.lines.back().key.empty())
            s.lines.pop_back();
    // Only trailing non-entry lines were popped, so every entryIndex position still points at its
    // entry. modified_ stays true for direct callers of loadFromText; load() clears it.
    modified_ = true;
}

// Writes the preamble, then each section as its header and its lines in order, with entries as
// key=value and deleted entries left out. One blank line separates sections; none follows the
// preamble.
std::string IniFile::toText() const {
    std::string out;
    for (const std::string& line : preamble_)
        out.append(line).append("\n");
    bool first = true;
    for (const Section& s : sections_) {
        const bool keptLines =
            std::any_of(s.lines.begin(), s.lines.end(), [](const Line& l) { return !l.isEntry; });
        // An erased section with no kept lines disappears. One that kept comments is still
        // written, header included, with those lines only.
        if (s.erased && !keptLines) continue;
        if (!first) out += '\n';
        first = false;
        out.append("[").append(s.name).append("]\n");
        for (const Line& l : s.lines) {
            if (l.deleted) continue;
            out.append(l.key);
            if (l.isEntry) out.append("=").append(l.value);
            out += '\n';
        }
    }
    return out;
}

bool IniFile::save() {
    error_.clear();
    if (path_.empty()) {
        error_ = "no file name";
        return false;
    }
    // A file that load() refused is never replaced by save(), even after values were written to
    // it.
    if (refused_) {
        error_ = path_ + ": not written back, it was not read as settings";
        return false;
    }
    // modified_ stays set when the write fails, so the changes still count as unsaved.
    if (!WriteFileAtomically(path_, toText(), error_)) return false;
    modified_ = false;
    return true;
}

// Clears the refusal for whatever path it is given, the loaded one included, and writes the
// current content there.
bool IniFile::saveAs(const std::string& path) {
    path_ = path;
    refused_ = false;
    return save();
}

// Also returns erased sections; sectionExists and sections() filter those out.
const IniFile::Section* IniFile::findSection(std::string_view name) const {
    const auto it = sectionIndex_.find(AsciiLowered(name));
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

// The new index is sections_.size(), which equals the section's position after push_back, and an
// existing name keeps its first spelling. The push may reallocate sections_, so Section references
// or pointers must not be held across this call.
IniFile::Section& IniFile::sectionFor(std::string_view name) {
    const auto [it, added] = sectionIndex_.try_emplace(AsciiLowered(name), sections_.size());
    if (added) sections_.push_back(Section{std::string(name), {}, {}, false});
    return sections_[it->second];
}

// Deleted keys are removed from entryIndex, so they read as missing.
const IniFile::Line* IniFile::findEntry(std::string_view section, std::string_view key) const {
    const Section* s = findSection(section);
    if (!s) return nullptr;
    const auto it = s->entryIndex.find(AsciiLowered(key));
    return it == s->entryIndex.end() ? nullptr : &s->lines[it->second];
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view def) const {
    const Line* e = findEntry(section, key);
    // def is returned only for a missing key; a key with an empty value returns empty text.
    return std::string(e ? std::string_view(e->value) : def);
}

std::string IniFile::readText(std::string_view section, std::string_view key,
                              std::string_view def) const {
    // One pair of quotes is removed, and only when both ends have one; the default goes through
    // the same step.
    std::string value = readString(section, key, def);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value;
}

void IniFile::writeText(std::string_view section, std::string_view key, std::string_view value) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    // Example: a delimiter of a semicolon and a space is stored inside double quotes. A value
    // already wrapped in quotes gets a second pair, so readText's one-pair removal gives it back
    // unchanged. Any other value is stored as it is.
    const bool blankAtEnd = !value.empty() && (isBlank(value.front()) || isBlank(value.back()));
    const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    if (!blankAtEnd && !quoted) return writeString(section, key, value);
    writeString(section, key, '"' + std::string(value) + '"');
}

long long IniFile::readInteger(std::string_view section, std::string_view key,
                               long long def) const {
    const Line* e = findEntry(section, key);
    if (!e) return def;
    std::string_view v = e->value;
    long long value = 0;
    // from_chars accepts an optional minus but no plus sign or blanks, and the whole value must be
    // consumed. So "42" gives 42, while "42x", "+5" or an out-of-range number gives def.
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    return ec == std::errc() && end == v.data() + v.size() && !v.empty() ? value : def;
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool def) const {
    // Any integer other than 0 is true; text such as "true" is not an integer and yields def.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::readFloat(std::string_view section, std::string_view key, double def) const {
    const Line* e = findEntry(section, key);
    if (!e) return def;
    const std::string& v = e->value;
    double value = 0;
    // The same whole-value rule applies as in readInteger. from_chars reads fixed and exponent
    // forms such as "1.5" or "2e3" without any locale, so "1,5" stops at the comma and gives def.
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    return ec == std::errc() && end == v.data() + v.size() && !v.empty() ? value : def;
}

TDateTime IniFile::readDateTime(std::string_view section, std::string_view key,
                                TDateTime def) const {
    const Line* e = findEntry(section, key);
    if (!e) return def;
    // A value that ParseIsoDateTime cannot read gives def.
    auto parsed = ParseIsoDateTime(e->value);
    return parsed ? *parsed : def;
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    // Line breaks would split the entry on the next load.
    std::string clean(value);
    for (char& c : clean)
        if (c == '\r' || c == '\n') c = ' ';
    Section& s = sectionFor(section);
    // Writing into an erased section makes it visible again.
    s.erased = false;
    modified_ = true;
    // try_emplace leaves an existing key untouched, so a second write, matched case-insensitively,
    // updates the value in place and keeps the key's first spelling. A key removed by deleteKey is
    // absent from the map and is appended as a new line at the end.
    const auto [it, added] = s.entryIndex.try_emplace(AsciiLowered(key), s.lines.size());
    if (!added) {
        s.lines[it->second].value = std::move(clean);
        return;
    }
    s.lines.push_back(Line{std::string(key), std::move(clean), true, false});
}

void IniFile::writeInteger(std::string_view section, std::string_view key, long long value) {
    writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
    writeString(section, key, value ? "1" : "0");
}

void IniFile::writeFloat(std::string_view section, std::string_view key, double value) {
    char buf[64];
    // Without a format, to_chars gives the shortest text that reads back to the same double, such
    // as "0.1"; if it fails, "0" is stored.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    writeString(section, key, ec == std::errc() ? std::string_view(buf, size_t(end - buf)) : "0");
}

void IniFile::writeDateTime(std::string_view section, std::string_view key, TDateTime value) {
    writeString(section, key, FormatIsoDateTime(value));
}

bool IniFile::sectionExists(std::string_view section) const {
    const Section* s = findSection(section);
    // A section emptied by eraseSection reports false until a value is written to it again.
    return s && !s->erased;
}

bool IniFile::valueExists(std::string_view section, std::string_view key) const {
    return findEntry(section, key) != nullptr;
}

std::vector<std::string> IniFile::sections() const {
    std::vector<std::string> names;
    for (const Section& s : sections_)
        if (!s.erased) names.push_back(s.name);
    return names;
}

// An erased section has no entries left and yields an empty list; deleted keys are skipped.
std::vector<std::string> IniFile::keys(std::string_view section) const {
    std::vector<std::string> names;
    if (const Section* s = findSection(section))
        for (const Line& l : s->lines)
            if (l.isEntry && !l.deleted) names.push_back(l.key);
    return names;
}

void IniFile::eraseSection(std::string_view section) {
    const Section* found = findSection(section);
    if (!found) return;
    // Its comments stay where they were; the keys written next follow them.
    Section& s = const_cast<Section&>(*found);
    // Removing entries shifts the positions of later lines, which is why entryIndex is cleared
    // rather than kept.
    std::erase_if(s.lines, [](const Line& l) { return l.isEntry; });
    s.entryIndex.clear();
    s.erased = true;
    modified_ = true;
}

void IniFile::deleteKey(std::string_view section, std::string_view key) {
    const Section* found = findSection(section);
    if (!found) return;
    Section& s = const_cast<Section&>(*found);
    const auto it = s.entryIndex.find(AsciiLowered(key));
    if (it == s.entryIndex.end()) return;
    // The line is flagged rather than removed, so the positions entryIndex holds for later entries
    // stay valid; toText skips it.
    s.lines[it->second].deleted = true;
    s.entryIndex.erase(it);
    modified_ = true;
}

} // namespace korv

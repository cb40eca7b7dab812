#include "settings/ini_file.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korv {
namespace {

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x != y && std::tolower(x) != std::tolower(y)) return false;
    }
    return true;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

} // namespace

IniFile::IniFile(std::string path) {
    load(path);
}

bool IniFile::load(const std::string& path) {
    path_ = path;
    error_.clear();
    sections_.clear();
    modified_ = false;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true; // a missing file is an empty INI
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error_ = path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    loadFromText(text.str());
    modified_ = false;
    return true;
}

void IniFile::loadFromText(std::string_view text) {
    sections_.clear();
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3); // UTF-8 BOM
    Section* current = nullptr;
    while (!text.empty()) {
        size_t eol = text.find('\n');
        std::string_view line = trim(text.substr(0, eol));
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            current = &sectionFor(trim(line.substr(1, line.size() - 2)));
            continue;
        }
        size_t eq = line.find('=');
        if (!current || eq == std::string_view::npos) continue;
        std::string_view key = trim(line.substr(0, eq));
        if (key.empty()) continue;
        // Later duplicates win, as a lookup-then-write would do.
        writeString(current->name, key, trim(line.substr(eq + 1)));
    }
    modified_ = true;
}

std::string IniFile::toText() const {
    std::string out;
    for (const Section& s : sections_) {
        if (!out.empty()) out += '\n';
        out += '[' + s.name + "]\n";
        for (const Entry& e : s.entries)
            out += e.key + '=' + e.value + '\n';
    }
    return out;
}

bool IniFile::save() {
    error_.clear();
    if (path_.empty()) {
        error_ = "no file name";
        return false;
    }
    if (!WriteFileAtomically(path_, toText(), error_)) return false;
    modified_ = false;
    return true;
}

bool IniFile::saveAs(const std::string& path) {
    path_ = path;
    return save();
}

const IniFile::Section* IniFile::findSection(std::string_view name) const {
    for (const Section& s : sections_)
        if (equalsIgnoreCase(s.name, name)) return &s;
    return nullptr;
}

IniFile::Section& IniFile::sectionFor(std::string_view name) {
    if (const Section* s = findSection(name)) return const_cast<Section&>(*s);
    sections_.push_back(Section{std::string(name), {}});
    return sections_.back();
}

const IniFile::Entry* IniFile::findEntry(std::string_view section, std::string_view key) const {
    const Section* s = findSection(section);
    if (!s) return nullptr;
    for (const Entry& e : s->entries)
        if (equalsIgnoreCase(e.key, key)) return &e;
    return nullptr;
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view def) const {
    const Entry* e = findEntry(section, key);
    return std::string(e ? std::string_view(e->value) : def);
}

std::string IniFile::readText(std::string_view section, std::string_view key,
                              std::string_view def) const {
    std::string value = readString(section, key, def);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value;
}

void IniFile::writeText(std::string_view section, std::string_view key, std::string_view value) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    const bool blankAtEnd = !value.empty() && (isBlank(value.front()) || isBlank(value.back()));
    const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    if (!blankAtEnd && !quoted) return writeString(section, key, value);
    writeString(section, key, '"' + std::string(value) + '"');
}

long long IniFile::readInteger(std::string_view section, std::string_view key,
                               long long def) const {
    const Entry* e = findEntry(section, key);
    if (!e) return def;
    std::string_view v = e->value;
    long long value = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    return ec == std::errc() && end == v.data() + v.size() && !v.empty() ? value : def;
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool def) const {
    return readInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::readFloat(std::string_view section, std::string_view key, double def) const {
    const Entry* e = findEntry(section, key);
    if (!e) return def;
    const std::string& v = e->value;
    double value = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    return ec == std::errc() && end == v.data() + v.size() && !v.empty() ? value : def;
}

TDateTime IniFile::readDateTime(std::string_view section, std::string_view key,
                                TDateTime def) const {
    const Entry* e = findEntry(section, key);
    if (!e) return def;
    auto parsed = ParseIsoDateTime(e->value);
    return parsed ? *parsed : def;
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    // Line breaks would split the entry on the next load.
    std::string clean(value);
    for (char& c : clean)
        if (c == '\r' || c == '\n') c = ' ';
    Section& s = sectionFor(section);
    modified_ = true;
    for (Entry& e : s.entries)
        if (equalsIgnoreCase(e.key, key)) {
            e.value = std::move(clean);
            return;
        }
    s.entries.push_back(Entry{std::string(key), std::move(clean)});
}

void IniFile::writeInteger(std::string_view section, std::string_view key, long long value) {
    writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
    writeString(section, key, value ? "1" : "0");
}

void IniFile::writeFloat(std::string_view section, std::string_view key, double value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    writeString(section, key, ec == std::errc() ? std::string_view(buf, size_t(end - buf)) : "0");
}

void IniFile::writeDateTime(std::string_view section, std::string_view key, TDateTime value) {
    writeString(section, key, FormatIsoDateTime(value));
}

bool IniFile::sectionExists(std::string_view section) const {
    return findSection(section) != nullptr;
}

bool IniFile::valueExists(std::string_view section, std::string_view key) const {
    return findEntry(section, key) != nullptr;
}

std::vector<std::string> IniFile::sections() const {
    std::vector<std::string> names;
    for (const Section& s : sections_)
        names.push_back(s.name);
    return names;
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
    std::vector<std::string> names;
    if (const Section* s = findSection(section))
        for (const Entry& e : s->entries)
            names.push_back(e.key);
    return names;
}

void IniFile::eraseSection(std::string_view section) {
    for (auto it = sections_.begin(); it != sections_.end(); ++it)
        if (equalsIgnoreCase(it->name, section)) {
            sections_.erase(it);
            modified_ = true;
            return;
        }
}

void IniFile::deleteKey(std::string_view section, std::string_view key) {
    const Section* found = findSection(section);
    if (!found) return;
    auto& entries = const_cast<Section*>(found)->entries;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (equalsIgnoreCase(it->key, key)) {
            entries.erase(it);
            modified_ = true;
            return;
        }
}

bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error) {
    std::string temp = path + ".tmp-XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        error = path + ": " + std::strerror(err);
        return false;
    };
    // mkstemp creates 0600; a settings file or document should get the usual mode.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    for (size_t done = 0; done < data.size();) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        done += size_t(n);
    }
    if (::fsync(fd) != 0) return fail(errno);
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        error = path + ": " + std::strerror(err);
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        error = path + ": " + std::strerror(err);
        return false;
    }
    return true;
}

} // namespace korv

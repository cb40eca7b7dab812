#pragma once
// In-memory INI file: load, read and change values, write back atomically.
// Section and key names compare case-insensitively (ASCII); order is preserved.
// Booleans are stored as "1"/"0", integers in decimal. Comments, blank lines and lines
// the reader does not understand are written back where they were. Loading is linear
// in the size of the file, lookups take constant time.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/date_time.h"

namespace korv {

class IniFile {
public:
    IniFile() = default;
    // Reads `path` when it exists; a missing file is an empty INI.
    explicit IniFile(std::string path);

    const std::string& path() const { return path_; }
    // The error of the last load or save, empty when it went well.
    const std::string& error() const { return error_; }

    // False with a message when the file cannot be read or does not read as settings
    // (see NotSettingsReason); such a file is never written back by save().
    bool load(const std::string& path);
    void loadFromText(std::string_view text);
    std::string toText() const;
    // Writes through the atomic file writer (temporary file, then rename).
    bool save();
    bool saveAs(const std::string& path);
    bool modified() const { return modified_; }

    std::string readString(std::string_view section, std::string_view key,
                           std::string_view def) const;
    long long readInteger(std::string_view section, std::string_view key, long long def) const;
    bool readBool(std::string_view section, std::string_view key, bool def) const;
    double readFloat(std::string_view section, std::string_view key, double def) const;
    TDateTime readDateTime(std::string_view section, std::string_view key, TDateTime def) const;

    // Text whose blanks at either end matter (a delimiter "; ", a tab): values are trimmed
    // on reading, so such a value, or one that is itself wrapped in double quotes, is
    // stored between double quotes; readText removes one pair.
    std::string readText(std::string_view section, std::string_view key,
                         std::string_view def) const;
    void writeText(std::string_view section, std::string_view key, std::string_view value);

    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, long long value);
    void writeBool(std::string_view section, std::string_view key, bool value);
    void writeFloat(std::string_view section, std::string_view key, double value);
    void writeDateTime(std::string_view section, std::string_view key, TDateTime value);

    bool sectionExists(std::string_view section) const;
    bool valueExists(std::string_view section, std::string_view key) const;
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(std::string_view section) const;
    void eraseSection(std::string_view section);
    void deleteKey(std::string_view section, std::string_view key);

private:
    // One line of a section: a key with its value, or a line kept as it was read.
    struct Line {
        std::string key; // the whole text for a kept line
        std::string value;
        bool isEntry = true;
        bool deleted = false;
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
        std::unordered_map<std::string, std::size_t> entryIndex; // lower-cased key -> line
        bool erased = false;
    };
    const Section* findSection(std::string_view name) const;
    Section& sectionFor(std::string_view name);
    const Line* findEntry(std::string_view section, std::string_view key) const;
    void keepLine(Section* section, std::string_view line);

    std::string path_;
    std::string error_;
    std::vector<std::string> preamble_; // lines before the first section
    std::vector<Section> sections_;
    std::unordered_map<std::string, std::size_t> sectionIndex_; // lower-cased name -> section
    bool modified_ = false;
    bool refused_ = false; // the file was not read as settings: never written over
};

// Why `text` cannot be a settings file ("" when it can): a document's magic, NUL bytes, or
// more lines the reader does not understand than lines it does. Empty text is settings.
std::string NotSettingsReason(std::string_view text);

// The largest settings file read; a longer one is refused rather than read whole.
inline constexpr std::size_t kMaxSettingsFileBytes = std::size_t(64) << 20;

} // namespace korv

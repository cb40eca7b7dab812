#pragma once
// In-memory INI file: load, read and change values, write back atomically.
// Section and key names compare case-insensitively (ASCII); order is preserved.
// Booleans are stored as "1"/"0", integers in decimal.

#include <string>
#include <string_view>
#include <vector>

#include "model/date_time.h"

namespace korv {

class IniFile {
public:
    IniFile() = default;
    // Reads `path` when it exists; a missing file is an empty INI.
    explicit IniFile(std::string path);

    const std::string& path() const { return path_; }
    // The error of the last load or save, empty when it went well.
    const std::string& error() const { return error_; }

    bool load(const std::string& path);
    void loadFromText(std::string_view text);
    std::string toText() const;
    // Writes to a temporary file beside the target, then renames it into place.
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
    struct Entry {
        std::string key, value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };
    const Section* findSection(std::string_view name) const;
    Section& sectionFor(std::string_view name);
    const Entry* findEntry(std::string_view section, std::string_view key) const;

    std::string path_;
    std::string error_;
    std::vector<Section> sections_;
    bool modified_ = false;
};

// Writes `data` to `path` through a temporary file in the same folder and a rename,
// so the previous file survives any failure. False with a message in `error`.
bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error);

} // namespace korv

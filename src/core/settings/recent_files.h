#pragma once
// The recently used documents: at most ten names, most recent first, each name at most
// once (names compared as the file system compares them, base/file_names.h). Stored in section "RecentFiles", keys
// "Item_0" (most recent) to "Item_9".

#include <string>
#include <string_view>
#include <vector>

namespace korv {

class IniFile;

class TRecentFiles {
public:
    static constexpr int kMaxCount = 10;

    // Puts `fileName` on top; an entry naming the same file moves there (taking the new
    // spelling), and an eleventh entry pushes out the oldest.
    void Add(std::string_view fileName);
    void Remove(std::string_view fileName);
    void Clear() { items_.clear(); }

    const std::vector<std::string>& Items() const { return items_; }
    bool Empty() const { return items_.empty(); }
    // The most recent entry, or "" when the list is empty.
    std::string MostRecent() const { return items_.empty() ? std::string() : items_.front(); }

    // Replaces the list by the settings file's entries (empty values skipped).
    void Load(const IniFile& ini);
    // Erases the section and writes one "Item_<n>" per entry; the caller saves the file.
    void Save(IniFile& ini) const;

private:
    std::vector<std::string> items_;
};

} // namespace korv

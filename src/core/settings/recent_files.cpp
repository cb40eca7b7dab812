/*
 * Keeps the recent-file list in memory, newest first, and moves it to and from the settings file:
 * Load rebuilds it through Add, and Save replaces the whole section.
 */
#include "settings/recent_files.h"

#include <algorithm>

#include "base/file_names.h"
#include "settings/ini_file.h"

namespace korv {
namespace {

constexpr const char* kRecentSection = "RecentFiles";

std::string itemKey(int n) {
    return "Item_" + std::to_string(n);
}

} // namespace

void TRecentFiles::Remove(std::string_view fileName) {
    std::erase_if(items_, [&](const std::string& item) { return SameFileName(item, fileName); });
}

void TRecentFiles::Add(std::string_view fileName) {
    if (fileName.empty()) return;
    Remove(fileName);
    items_.insert(items_.begin(), std::string(fileName));
    // Example: with ten entries, adding a new name makes eleven, and the last and oldest entry is
    // dropped.
    if (items_.size() > size_t(kMaxCount)) items_.resize(size_t(kMaxCount));
}

void TRecentFiles::Load(const IniFile& ini) {
    items_.clear();
    // Oldest first, so that entry 0 ends on top.
    for (int n = kMaxCount - 1; n >= 0; --n) {
        const std::string fileName = ini.readText(kRecentSection, itemKey(n), "");
        // Lower numbers are added later, so when two entries name the same file, the
        // lower-numbered spelling stays.
        if (!fileName.empty()) Add(fileName);
    }
}

void TRecentFiles::Save(IniFile& ini) const {
    // Erasing first drops numbers that a shorter list no longer uses.
    ini.eraseSection(kRecentSection);
    for (size_t n = 0; n < items_.size(); ++n)
        ini.writeText(kRecentSection, itemKey(int(n)), items_[n]);
}

} // namespace korv

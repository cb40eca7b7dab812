/*
 * Maps each column of the table to settings keys built from a name and its index. Load keeps each
 * current value as the default for its key, and Save writes every column back, preferring the
 * widths the view passes.
 */
#include "app/column_settings.h"

#include <string>

#include "settings/ini_file.h"

namespace korv {
namespace {

constexpr const char* kColumnsSection = "Columns";

std::string columnKey(const char* name, size_t column) {
    // columnKey("Width", 3) gives "Width3".
    return name + std::to_string(column);
}

} // namespace

void LoadColumnSettings(const IniFile& ini, TDomainColTable& columns) {
    for (size_t n = 0; n < columns.size(); ++n) {
        TDomainColProperties& column = columns[n];
        column.Visible = ini.readBool(kColumnsSection, columnKey("Visible", n), column.Visible);
        column.Caption =
            CutUtf8(ini.readText(kColumnsSection, columnKey("Title", n), column.Caption),
                    kColumnCaptionBytes);
        const long long width =
            ini.readInteger(kColumnsSection, columnKey("Width", n), column.Width);
        // A stored width outside the int32 range is ignored and the current width kept.
        if (width >= INT32_MIN && width <= INT32_MAX) column.Width = int32_t(width);
    }
}

void SaveColumnSettings(IniFile& ini, const TDomainColTable& columns, std::span<const int> widths) {
    for (size_t n = 0; n < columns.size(); ++n) {
        const TDomainColProperties& column = columns[n];
        ini.writeBool(kColumnsSection, columnKey("Visible", n), column.Visible);
        ini.writeText(kColumnsSection, columnKey("Title", n), column.Caption);
        // When `widths` is shorter than the table, the remaining columns write their own Width.
        ini.writeInteger(kColumnsSection, columnKey("Width", n),
                         n < widths.size() ? widths[n] : column.Width);
    }
}

} // namespace korv

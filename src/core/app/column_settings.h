#pragma once
// The column table's defaults for new documents: section "Columns" of the settings
// file, keys "Visible<n>", "Title<n>" and "Width<n>" for column n.

#include <span>

#include "model/field_defs.h"

namespace korv {

class IniFile;

// Each key that is present replaces the column's value; missing or unreadable keys
// leave the table as it was. Titles are cut to kColumnCaptionBytes.
void LoadColumnSettings(const IniFile& ini, TDomainColTable& columns);
// Writes every column's visibility, title and width. `widths` are the widths the view
// shows now (dragged columns); when empty, the table's widths are written.
void SaveColumnSettings(IniFile& ini, const TDomainColTable& columns,
                        std::span<const int> widths = {});

} // namespace korv

#pragma once
// Names out: the export settings kept in the settings file and the writer of the delimited
// text file. Column 0 (the full name) is always written; no header line.

#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korv {

class IniFile;
class TDomainItems;

inline constexpr size_t kExportColumnLimit = 256;
// Only this many columns fit the stored mask; columns from here on start unchecked.
inline constexpr size_t kStoredColumnLimit = 32;

struct TSaveDomainListOptions {
    std::string Prefix = "www."; // before the full name in column 0
    std::string DomainEnd;       // after the full name in column 0
    bool OnlySelected = false;   // only the rows the caller's filter accepts
    std::string FieldDelimiter = "; ";
    std::bitset<kExportColumnLimit> Fields{7}; // columns of the column table (bit n = column n)
    std::string TextQuote;                     // before and after every value
};

// The "Fields" key: bit n of the 32-bit value stands for column n.
int32_t FieldsMask(const std::bitset<kExportColumnLimit>& fields);
std::bitset<kExportColumnLimit> FieldsFromMask(int32_t mask);

// Reads and writes the six export values ("DomainAddress", "Fields" sections).
void ReadSaveDomainListOptions(const IniFile& settings, TSaveDomainListOptions& options);
void WriteSaveDomainListOptions(IniFile& settings, const TSaveDomainListOptions& options);
// The same on the settings file itself; writing saves it back (temporary file and rename).
// False with a message in `error` when the file cannot be read or written.
bool ReadSaveDomainListOptions(const std::string& settingsPath, TSaveDomainListOptions& options,
                               std::string& error);
bool WriteSaveDomainListOptions(const std::string& settingsPath,
                                const TSaveDomainListOptions& options, std::string& error);

// The items of the export dialog's delimiter list, in list order.
enum class DelimiterItem { Semicolon, Comma, Tab };
// The item a stored delimiter selects: a leading tab or comma picks those, anything else
// (empty included) the semicolon.
DelimiterItem DelimiterItemOf(std::string_view delimiter);
// The delimiter stored for an item; it selects the same item again.
std::string_view DelimiterText(DelimiterItem item);

// Every row that is not deleted, in list order.
std::vector<int> RowsInListOrder(const TDomainItems& list);

// Appends the export line of `row`, CR LF included. `columns` are the fields written after
// column 0 (see ExportedFields).
void AppendExportLine(const TDomainItems& list, const TSaveDomainListOptions& options,
                      const std::vector<int>& columns, int row, std::string& out);
// The fields that the checked columns 1 .. ColumnTable size - 1 show, in column order.
std::vector<int> ExportedFields(const TDomainItems& list, const TSaveDomainListOptions& options);

// Writes one line per row of `rows` (the view's order; deleted rows are skipped), and with
// OnlySelected only the rows `isSelected` accepts (an empty function accepts every row).
// The file is written beside `path` and renamed into place, so a failed export leaves an
// existing file as it was. False with a message in `error`.
bool ExportDomainList(const TDomainItems& list, const TSaveDomainListOptions& options,
                      const std::vector<int>& rows, const std::function<bool(int row)>& isSelected,
                      const std::string& path, std::string& error);

} // namespace korv

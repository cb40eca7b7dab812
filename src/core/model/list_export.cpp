/*
 * Keeps the export options in the settings file's "DomainAddress" and "Fields" sections and writes
 * the domain list as delimited text. The column choice is a 256-bit set whose first 32 bits are
 * stored as one signed integer. An export first resolves the checked columns to field indexes. It
 * then builds each row's line in a buffer, passes the buffer to an AtomicFileWriter whenever it
 * reaches 1 MiB, and ends with a final write and a commit.
 */
#include "model/list_export.h"

#include <cstdint>

#include "base/atomic_file_writer.h"
#include "model/domain_items.h"
#include "settings/ini_file.h"

namespace korv {
namespace {

constexpr std::string_view kAddressSection = "DomainAddress";
constexpr std::string_view kFieldsSection = "Fields";

// About 1 MiB of lines is collected before each write to the file.
constexpr size_t kFlushBytes = 1 << 20;

} // namespace

int32_t FieldsMask(const std::bitset<kExportColumnLimit>& fields) {
    // Bits from 32 on are dropped, and bit 31 makes the stored number negative: with only column
    // 31 checked the value is -2147483648.
    uint32_t mask = 0;
    for (size_t bit = 0; bit < kStoredColumnLimit; ++bit)
        if (fields[bit]) mask |= uint32_t{1} << bit;
    return int32_t(mask);
}

std::bitset<kExportColumnLimit> FieldsFromMask(int32_t mask) {
    // The value is read as unsigned first, so -1 checks columns 0 to 31 and nothing beyond.
    return std::bitset<kExportColumnLimit>(uint32_t(mask));
}

void ReadSaveDomainListOptions(const IniFile& settings, TSaveDomainListOptions& options) {
    // A key missing from the file keeps the value of a default-constructed options object.
    const TSaveDomainListOptions defaults;
    options.Prefix = settings.readText(kAddressSection, "Prefix", defaults.Prefix);
    options.DomainEnd = settings.readText(kAddressSection, "End", defaults.DomainEnd);
    options.OnlySelected = settings.readBool(kFieldsSection, "OnlySelected", defaults.OnlySelected);
    options.FieldDelimiter =
        settings.readText(kFieldsSection, "FieldDelimiter", defaults.FieldDelimiter);
    // Written as a signed 32-bit number; its unsigned spelling is taken too.
    const long long mask =
        settings.readInteger(kFieldsSection, "Fields", FieldsMask(defaults.Fields));
    // Both spellings of the same 32 bits are accepted: "-1" and "4294967295" each check columns 0
    // to 31. A number outside INT32_MIN..UINT32_MAX falls back to the default 7, columns 0 to 2.
    options.Fields = mask >= INT32_MIN && mask <= UINT32_MAX
                         ? FieldsFromMask(int32_t(uint32_t(mask)))
                         : defaults.Fields;
    options.TextQuote = settings.readText(kFieldsSection, "TextQuote", defaults.TextQuote);
}

void WriteSaveDomainListOptions(IniFile& settings, const TSaveDomainListOptions& options) {
    settings.writeText(kAddressSection, "Prefix", options.Prefix);
    settings.writeText(kAddressSection, "End", options.DomainEnd);
    settings.writeBool(kFieldsSection, "OnlySelected", options.OnlySelected);
    settings.writeText(kFieldsSection, "FieldDelimiter", options.FieldDelimiter);
    // Always stored in the signed form.
    settings.writeInteger(kFieldsSection, "Fields", FieldsMask(options.Fields));
    settings.writeText(kFieldsSection, "TextQuote", options.TextQuote);
}

bool ReadSaveDomainListOptions(const std::string& settingsPath, TSaveDomainListOptions& options,
                               std::string& error) {
    // Failure to read the file shows up in error() right after construction.
    IniFile settings(settingsPath);
    if (!settings.error().empty()) {
        error = settings.error();
        return false;
    }
    ReadSaveDomainListOptions(settings, options);
    return true;
}

bool WriteSaveDomainListOptions(const std::string& settingsPath,
                                const TSaveDomainListOptions& options, std::string& error) {
    IniFile settings(settingsPath);
    if (!settings.error().empty()) {
        // Saving over a file that could not be read would lose its other settings.
        error = settings.error();
        return false;
    }
    WriteSaveDomainListOptions(settings, options);
    // Only save() touches the file on disk; on failure its message goes to error.
    if (settings.save()) return true;
    error = settings.error();
    return false;
}

DelimiterItem DelimiterItemOf(std::string_view delimiter) {
    // Only the first character decides, so "\t" and ", " map back to their own items and " ;" maps
    // to Semicolon.
    if (!delimiter.empty() && delimiter.front() == '\t') return DelimiterItem::Tab;
    if (!delimiter.empty() && delimiter.front() == ',') return DelimiterItem::Comma;
    return DelimiterItem::Semicolon;
}

std::string_view DelimiterText(DelimiterItem item) {
    switch (item) {
    case DelimiterItem::Comma:
        return ", ";
    case DelimiterItem::Tab:
        return "\t";
    case DelimiterItem::Semicolon:
        // Semicolon, and any value outside the enumerators, ends in "; ".
        break;
    }
    return "; ";
}

std::vector<int> RowsInListOrder(const TDomainItems& list) {
    std::vector<int> rows;
    // Reserves for every row, deleted ones included, as an upper bound.
    rows.reserve(size_t(list.RowCount()));
    for (int row = 0; row < list.RowCount(); ++row)
        if (!list.IsDeleted(row)) rows.push_back(row);
    return rows;
}

std::vector<int> ExportedFields(const TDomainItems& list, const TSaveDomainListOptions& options) {
    const TDomainColTable& table = list.ColumnTable();
    std::vector<int> fields;
    // Starts at 1 because AppendExportLine writes column 0, the full name, itself; checked bits
    // past the table's size are ignored.
    for (size_t column = 1; column < table.size() && column < kExportColumnLimit; ++column)
        if (options.Fields[column]) fields.push_back(table[column].FieldIndex);
    return fields;
}

void AppendExportLine(const TDomainItems& list, const TSaveDomainListOptions& options,
                      const std::vector<int>& columns, int row, std::string& out) {
    // Every value, the full name included, sits between the same quote text; with an empty quote
    // the values are written bare.
    const std::string& quote = options.TextQuote;
    out += quote;
    out += options.Prefix;
    out += list.FullName(row);
    out += options.DomainEnd;
    out += quote;
    for (int field : columns) {
        out += options.FieldDelimiter;
        out += quote;
        out += list.DisplayText(row, field);
        out += quote;
    }
    out += "\r\n";
}

bool ExportDomainList(const TDomainItems& list, const TSaveDomainListOptions& options,
                      const std::vector<int>& rows, const std::function<bool(int row)>& isSelected,
                      const std::string& path, std::string& error) {
    // Streamed, so a long list is never held in memory twice.
    AtomicFileWriter file(path);
    if (!file.Open(error)) return false;
    const std::vector<int> columns = ExportedFields(list, options);
    std::string buffer;
    // The extra 4 KiB is slack for the line that takes the buffer past the flush size.
    buffer.reserve(kFlushBytes + 4096);
    for (int row : rows) {
        // Deleted rows are skipped even when the caller's row list contains them.
        if (list.IsDeleted(row)) continue;
        // An empty isSelected lets every row through, even with OnlySelected set.
        if (options.OnlySelected && isSelected && !isSelected(row)) continue;
        AppendExportLine(list, options, columns, row, buffer);
        if (buffer.size() >= kFlushBytes) {
            if (!file.Write(buffer, error)) return false;
            buffer.clear();
        }
    }
    // The last part, under 1 MiB, is written before Commit; the early return above never reaches
    // Commit.
    return file.Write(buffer, error) && file.Commit(error);
}

} // namespace korv

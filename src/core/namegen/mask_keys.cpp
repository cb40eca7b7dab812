/*
 * Keeps the mask generator's key table and moves it to and from a two-column CSV file.
 * MaskKeysToCsv writes a titles record and then one record per row, quoting a field only when
 * NeedsQuotes asks. MaskKeysFromCsv strips a leading byte order mark, splits the text with the
 * lenient ParseCsv, and maps the first record to the titles and every later record to a row.
 * LoadMaskKeys checks the path's type and size, reads the bytes under kMaxKeyFileSize and changes
 * the caller's table only after a complete read; SaveMaskKeys hands the CSV text to
 * WriteFileAtomically.
 */
#include "namegen/mask_keys.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "base/atomic_file_writer.h"

namespace korv {
namespace {

// A key table is a few hundred bytes; anything this large is not one, and reading it whole
// would only waste memory.
constexpr std::uintmax_t kMaxKeyFileSize = 16u << 20;

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

using Record = std::vector<std::string>;

// Any byte up to and including space (control characters, CR, LF, tab, space), any quote and any
// comma force quoting, so leading or trailing spaces survive a reload; bytes of 128 and above, as
// in UTF-8 letters, do not.
bool NeedsQuotes(std::string_view field) {
    for (unsigned char c : field)
        if (c <= ' ' || c == '"' || c == ',') return true;
    return false;
}

void AppendField(std::string& out, std::string_view field) {
    if (!NeedsQuotes(field)) {
        out += field;
        return;
    }
    out += '"';
    // Quotes inside a field are doubled: a"b is written as "a""b", which ParseCsv reads back as
    // a"b.
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendRecord(std::string& out, std::string_view first, std::string_view second) {
    AppendField(out, first);
    out += ',';
    AppendField(out, second);
    out += "\r\n";
}

// A line holding nothing at all (one empty, unquoted field) is not a record.
bool IsBlank(const Record& record, bool anyQuotes) {
    // anyQuotes keeps a line holding only "" as a record with one empty field, while a truly empty
    // line is skipped.
    return !anyQuotes && record.size() == 1 && record[0].empty();
}

// Reads CSV leniently: lines end in CR LF, LF or CR outside quotes; a quote opens quoting
// only at the start of a field, and text after a closing quote is kept as it stands.
std::vector<Record> ParseCsv(std::string_view text) {
    std::vector<Record> records;
    Record record;
    std::string field;
    bool inQuotes = false, atFieldStart = true, anyQuotes = false;

    auto endRecord = [&] {
        record.push_back(std::move(field));
        if (!IsBlank(record, anyQuotes)) records.push_back(std::move(record));
        record.clear();
        field.clear();
        atFieldStart = true;
        anyQuotes = false;
    };

    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inQuotes) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                // A closing quote leaves atFieldStart false, so text after it, as in "ab"c, is
                // appended to the same field, giving abc.
                inQuotes = false;
            }
        } else if (c == '"' && atFieldStart) {
            inQuotes = anyQuotes = true;
            atFieldStart = false;
        } else if (c == ',') {
            record.push_back(std::move(field));
            field.clear();
            atFieldStart = true;
        } else if (c == '\r' || c == '\n') {
            // CR LF counts as one break and a lone CR or LF also ends the record, so "a\r\n\r\nb"
            // gives records a and b, with the empty line between them skipped by IsBlank.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            endRecord();
        } else {
            field += c;
            atFieldStart = false;
        }
    }
    // A quote still open at the end means the record was cut off: drop it, keep the rest.
    if (!inQuotes && !(record.empty() && field.empty() && !anyQuotes)) endRecord();
    return records;
}

std::string FieldOrEmpty(const Record& record, size_t index) {
    return index < record.size() ? record[index] : std::string();
}

} // namespace

MaskKeyTable MaskKeyTable::Defaults() {
    MaskKeyTable table;
    table.rows = {
        {"L", "abcdefghijklmnopqrstuvwxyz"},
        {"N", "0123456789"},
        {"W", "0123456789abcdefghijklmnopqrstuvwxyz"},
        {"V", "aeiou"},
        {"C", "bcdfghjklmnpqrstvwxyz"},
        {"B", "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"},
        {"T", "0123456789абвгдеёжзийклмнопрстуфхцчшщъыьэюя"},
        {"G", "аеёиоуыэюя"},
        {"S", "бвгджзклмнпрстфхцчшщ"},
    };
    return table;
}

std::string_view MaskKeyTable::KeyCharacters(char key) const {
    for (const MaskKeyRow& row : rows)
        if (row.key.size() == 1 && row.key[0] == key) return row.characters;
    return {};
}

bool IsAcceptableMaskKey(std::string_view key) {
    return key.size() <= 1;
}

std::string MaskKeysPathBeside(const std::string& settingsPath) {
    // A bare file name has an empty parent path, so the result is then just "MaskKeys.csv",
    // relative to the current folder.
    return (std::filesystem::path(settingsPath).parent_path() / "MaskKeys.csv").string();
}

std::string MaskKeysToCsv(const MaskKeyTable& table) {
    std::string text;
    AppendRecord(text, table.keysTitle, table.charactersTitle);
    for (const MaskKeyRow& row : table.rows)
        AppendRecord(text, row.key, row.characters);
    return text;
}

MaskKeyTable MaskKeysFromCsv(std::string_view text) {
    if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) text.remove_prefix(kUtf8Bom.size());
    const std::vector<Record> records = ParseCsv(text);
    MaskKeyTable table;
    // An empty or all-blank text gives the default titles and no rows, not the table from
    // Defaults(); when the first record is short, the missing titles become empty strings.
    if (records.empty()) return table;
    table.keysTitle = FieldOrEmpty(records[0], 0);
    table.charactersTitle = FieldOrEmpty(records[0], 1);
    table.rows.reserve(records.size() - 1);
    for (size_t i = 1; i < records.size(); ++i)
        table.rows.push_back({FieldOrEmpty(records[i], 0), FieldOrEmpty(records[i], 1)});
    return table;
}

MaskKeysLoad LoadMaskKeys(const std::string& path, MaskKeyTable& table, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // Tested before ec, so a missing path is reported as missing rather than failed, whatever ec
    // holds.
    if (status.type() == fs::file_type::not_found) return MaskKeysLoad::missing;
    if (ec) {
        error = path + ": " + ec.message();
        return MaskKeysLoad::failed;
    }
    if (status.type() == fs::file_type::directory) {
        error = path + ": is a folder";
        return MaskKeysLoad::failed;
    }
    // Only regular files are sized up front; a failed size query is ignored because the read loop
    // below applies the same cap.
    if (status.type() == fs::file_type::regular) {
        const std::uintmax_t size = fs::file_size(path, ec);
        if (!ec && size > kMaxKeyFileSize) {
            error = path + ": too large for a key table";
            return MaskKeysLoad::failed;
        }
    }

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return MaskKeysLoad::failed;
    }
    std::string text;
    char buffer[16384];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        if (text.size() + n > kMaxKeyFileSize) {
            error = path + ": too large for a key table";
            return MaskKeysLoad::failed;
        }
        text.append(buffer, n);
    }
    if (std::ferror(file.get())) {
        error = path + ": read error";
        return MaskKeysLoad::failed;
    }
    // The caller's table is replaced only here, after a complete read.
    table = MaskKeysFromCsv(text);
    return MaskKeysLoad::loaded;
}

bool SaveMaskKeys(const std::string& path, const MaskKeyTable& table, std::string& error) {
    return WriteFileAtomically(path, MaskKeysToCsv(table), error);
}

} // namespace korv

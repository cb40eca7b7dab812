#pragma once
// The mask generator's key table: each key, one byte written after a backslash in a mask,
// stands for the UTF-8 characters of its row, in order. Stored in "MaskKeys.csv" beside the
// settings file.

#include <string>
#include <string_view>
#include <vector>

namespace korv {

struct MaskKeyRow {
    // One byte when valid; the editor allows an empty key on a freshly added row, and a
    // hand-edited file may hold longer ones, which then match no key.
    std::string key;
    std::string characters;

    bool operator==(const MaskKeyRow&) const = default;
};

struct MaskKeyTable {
    std::string keysTitle = "Keys";
    std::string charactersTitle = "Combinations symbols";
    std::vector<MaskKeyRow> rows;

    // The table in effect until a "MaskKeys.csv" exists.
    static MaskKeyTable Defaults();

    // The characters of the first row whose key is exactly this byte ("L" does not answer
    // to "l"); empty when no row has it.
    std::string_view KeyCharacters(char key) const;

    bool operator==(const MaskKeyTable&) const = default;
};

// The editor refuses a key of more than one byte; an empty key is a row still being typed.
bool IsAcceptableMaskKey(std::string_view key);

// "MaskKeys.csv" in the folder of the settings file.
std::string MaskKeysPathBeside(const std::string& settingsPath);

// The file's text: titles line first, CR LF line ends, fields quoted only when needed.
std::string MaskKeysToCsv(const MaskKeyTable& table);
// The first record gives the titles, each further one a row (key, characters; more fields
// are ignored). Damaged input never fails: a record cut off inside quotes at the end of the
// text is dropped, and blank lines are skipped.
MaskKeyTable MaskKeysFromCsv(std::string_view text);

enum class MaskKeysLoad { loaded, missing, failed };
// Replaces `table` with the file's contents when it can be read; a missing file leaves
// `table` as it is. `failed` comes with a message in `error`.
MaskKeysLoad LoadMaskKeys(const std::string& path, MaskKeyTable& table, std::string& error);
// Writes through a temporary file and a rename, so a failed save keeps the previous file.
bool SaveMaskKeys(const std::string& path, const MaskKeyTable& table, std::string& error);

} // namespace korv

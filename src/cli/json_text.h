#pragma once

#include <string>
#include <string_view>

namespace korv::cli {

// Text for a JSON string value: valid UTF-8 passes unchanged; every byte that is
// not part of a valid UTF-8 sequence becomes the six characters "\xNN" (escaped,
// not dropped), so replies in other code pages stay visible.
std::string JsonText(std::string_view bytes);

// Appends JsonText(bytes) as a JSON string, quotes included, escaped exactly as
// nlohmann::json's dump() escapes it: for output written without building a JSON object.
void AppendJsonText(std::string& out, std::string_view bytes);

// Bytes AppendJsonText may add for `size` bytes of text: at most six per byte ("\u001f"),
// and the quotes.
constexpr size_t JsonTextBound(size_t size) {
    return 6 * size + 2;
}
// The same at `out`, which has room for JsonTextBound(bytes.size()) bytes; the end.
char* WriteJsonText(char* out, std::string_view bytes);
// The same without the quotes, for a string written in pieces.
char* WriteJsonChars(char* out, std::string_view bytes);

} // namespace korv::cli

#pragma once
// User-visible texts made in the core. Each has a code (the `str_` name) and an
// English default; front ends install a translator (the desktop program: Qt's).

#include <functional>
#include <string>
#include <string_view>

namespace korv {

enum class Str {
    queryfailed,
    // Add new codes above this line, and their texts in strings.cpp.
    Count_
};

// The code as translators see it, e.g. "str_queryfailed".
std::string_view StrCode(Str id);
std::string_view StrEnglish(Str id);
// The translated text, or the English default.
std::string Text(Str id);

// code and English default in, translated text out; an empty result keeps English.
using Translator = std::function<std::string(std::string_view code, std::string_view english)>;
void SetTranslator(Translator translator);

} // namespace korv

#pragma once
// The text that opens a document file, after its length byte. The settings file
// checks for it too, so that it never writes over a document.

#include <string_view>

namespace korv {

inline constexpr std::string_view kDocumentMagic = "korv document";

} // namespace korv

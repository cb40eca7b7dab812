#pragma once
// The one strict UTF-8 check: no overlong forms, no surrogates, nothing above U+10FFFF,
// no truncated sequence.

#include <cstddef>
#include <string_view>

namespace korv {

// The byte length of the valid UTF-8 sequence that starts at text[at], or 0 when none does.
size_t ValidUtf8SequenceLength(std::string_view text, size_t at);
bool IsValidUtf8(std::string_view text);

} // namespace korv

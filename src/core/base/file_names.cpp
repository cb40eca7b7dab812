/*
 * Compares file names, folding case with Utf8Lower only where the platform ignores case.
 */
#include "base/file_names.h"

#include "base/text_utils.h"

namespace korv {

bool SameFileName(std::string_view a, std::string_view b) {
    if constexpr (kFileNamesIgnoreCase) return Utf8Lower(a) == Utf8Lower(b);
    return a == b;
}

} // namespace korv

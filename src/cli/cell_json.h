#pragma once
// Cells of the domain list as JSON values, the same in every korv-cli command.

#include <nlohmann/json.hpp>

namespace korv {
class TDomainItems;
}

namespace korv::cli {

// Texts as they are (bytes that are not UTF-8 escaped, see JsonText), dates as ISO 8601
// text or null when none, floats as numbers, everything else (states, codes, zones,
// indexes) as its integer.
nlohmann::json CellJson(const TDomainItems& list, int row, int field);

} // namespace korv::cli

/*
 * Turns one cell into JSON according to its field type. Strings pass through JsonText, a date or
 * date-time of 0 becomes null and any other date becomes ISO text, reals become JSON numbers, and
 * every other type is read with GetInt.
 */
#include "cell_json.h"

#include "base/date_time.h"
#include "json_text.h"
#include "model/domain_items.h"

namespace korv::cli {

nlohmann::json CellJson(const TDomainItems& list, int row, int field) {
    switch (list.FieldType(field)) {
    case ftString:
        return JsonText(list.GetString(row, field));
    case ftDate:
    case ftDateTime: {
        const TDateTime date = list.GetDate(row, field);
        return date == 0 ? nlohmann::json() : nlohmann::json(FormatIsoDateTime(date));
    }
    case ftReal:
        return list.GetReal(row, field);
    default:
        return list.GetInt(row, field);
    }
}

} // namespace korv::cli

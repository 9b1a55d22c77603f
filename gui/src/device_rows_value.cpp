/*
 * Turns bench rows into script objects for the page: each row becomes one object, and a table is
 * an array of those objects in the order given, so a row sent alone has the same shape as one
 * inside the table.
 */
#include "device_rows_value.hpp"

#include <cmath>
#include <cstdint>

namespace gui {
namespace {

// The page's class for an outcome's colour; empty for the neutral look.
std::string tone_name(faces::RowTone tone) {
    switch (tone) {
        case faces::RowTone::Complete:
            return "complete";
        case faces::RowTone::Failed:
            return "failed";
        case faces::RowTone::Neutral:
            break;
    }
    // Neutral ends here, as would a value outside the enumeration.
    return "";
}

}  // namespace

ScriptValue device_row_value(const SciterApi& api, const faces::DeviceRow& row) {
    ScriptValue object(api);
    object.set_item("port", page_text(api, row.port));
    object.set_item("model", page_text(api, row.model));
    object.set_item("versions", page_text(api, row.versions));
    // Rounded, not cut, because a product of doubles may land a hair under the whole number: 42.5
    // goes as 42500.
    object.set_item(
        "progress",
        ScriptValue::integer(api, static_cast<std::int64_t>(std::llround(row.percent * 1000.0))));
    object.set_item("status", page_text(api, row.status));
    object.set_item("ended", ScriptValue::boolean(api, row.ended));
    object.set_item("place", page_text(api, row.place));
    object.set_item("tone", ScriptValue::text(api, tone_name(row.tone)));
    return object;
}

ScriptValue device_rows_value(const SciterApi& api, const std::vector<faces::DeviceRow>& rows) {
    ScriptValue array(api);
    for (const auto& row : rows) array.append(device_row_value(api, row));
    return array;
}

}  // namespace gui

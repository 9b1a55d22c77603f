#include "device_rows_value.hpp"

#include <cmath>
#include <cstdint>

namespace gui {

ScriptValue device_rows_value(const SciterApi& api, const std::vector<updater::DeviceRow>& rows) {
    ScriptValue array(api);
    for (const auto& row : rows) {
        ScriptValue object(api);
        object.set_item("port", ScriptValue::text(api, row.port));
        object.set_item("model", ScriptValue::text(api, row.model));
        object.set_item("versions", ScriptValue::text(api, row.versions));
        object.set_item("progress",
                        ScriptValue::integer(
                            api, static_cast<std::int64_t>(std::llround(row.percent * 1000.0))));
        object.set_item("status", ScriptValue::text(api, row.status));
        object.set_item("ended", ScriptValue::boolean(api, row.ended));
        array.append(object);
    }
    return array;
}

}  // namespace gui

#include "page_functions.hpp"

#include "device_rows_value.hpp"

namespace gui {

PageFunctions PageFunctions::copy_of(const SciterApi& api, const SciterValue* arguments,
                                     std::uint32_t count) {
    PageFunctions functions{&api,
                            ScriptValue(api, arguments[0]),
                            ScriptValue(api, arguments[1]),
                            ScriptValue(api, arguments[2]),
                            ScriptValue(api, arguments[3]),
                            std::nullopt,
                            std::nullopt};
    // Arrays came with the engine's second table; an older engine gets no rows.
    if (count > 4 && api.version >= 2) functions.devices.emplace(api, arguments[4]);
    if (count > 5 && api.version >= 2) functions.device_row.emplace(api, arguments[5]);
    return functions;
}

updater::WindowOutputs PageFunctions::outputs() const {
    return updater::WindowOutputs{
        .model = [this](std::string text) { return show_text(model, text); },
        .version = [this](std::string text) { return show_text(version, text); },
        .progress =
            [this](std::int64_t value) { return progress.call(ScriptValue::integer(*api, value)); },
        .status = [this](std::string text) { return show_text(status, text); },
        .devices = devices ? std::function<bool(const std::vector<updater::DeviceRow>&)>(
                                 [this](const std::vector<updater::DeviceRow>& rows) {
                                     return devices->call(device_rows_value(*api, rows));
                                 })
                           : nullptr,
    };
}

}  // namespace gui

/*
 * Copies the page's functions out of the argument list of exec_task by fixed position.
 */
#include "page_functions.hpp"

namespace gui {

PageFunctions PageFunctions::copy_of(const SciterApi& api, const SciterValue* arguments,
                                     std::uint32_t count) {
    // The first four arguments are read whatever count says, so the caller must pass at least
    // four.
    PageFunctions functions{&api,
                            ScriptValue(api, arguments[0]),
                            ScriptValue(api, arguments[1]),
                            ScriptValue(api, arguments[2]),
                            ScriptValue(api, arguments[3]),
                            std::nullopt,
                            std::nullopt,
                            std::nullopt,
                            std::nullopt};
    // Arrays came with the engine's second table; an older engine gets no rows.
    if (count > 4 && api.version >= 2) functions.devices.emplace(api, arguments[4]);
    if (count > 5 && api.version >= 2) functions.device_row.emplace(api, arguments[5]);
    // Places do not shift when an older engine gets no rows: the notices stay at index 6 and the
    // day's count at 7.
    if (count > 6) functions.notices.emplace(api, arguments[6]);
    if (count > 7) functions.count.emplace(api, arguments[7]);
    return functions;
}

}  // namespace gui

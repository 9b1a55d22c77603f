#pragma once
// The page functions that exec_task receives: where the window presenter's calls go.

#include <cstdint>
#include <optional>
#include <string>

#include "script_value.hpp"

namespace gui {

struct PageFunctions {
    const SciterApi* api;
    ScriptValue model;
    ScriptValue version;
    ScriptValue progress;
    ScriptValue status;
    std::optional<ScriptValue> devices;     // the rows of a bench, when the page shows them
    std::optional<ScriptValue> device_row;  // one row of the bench, when the page takes it
    std::optional<ScriptValue> notices;     // the standing notices, when the page shows them
    std::optional<ScriptValue> count;       // the day's count, when the page shows it

    // Copies of the arguments of exec_task, in the order the page passes them: the four report
    // functions, then the optional functions of the bench rows, of one row, of the notices and
    // of the day's count.
    static PageFunctions copy_of(const SciterApi& api, const SciterValue* arguments,
                                 std::uint32_t count);

    bool show_text(const ScriptValue& function, const std::string& text) const {
        return function.call(page_text(*api, text));
    }
};

}  // namespace gui

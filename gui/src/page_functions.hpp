#pragma once
// The four page functions that exec_task receives, as the engine's report outputs.

#include <cstdint>
#include <string>

#include "script_value.hpp"
#include "updater/updater.hpp"

namespace gui {

struct PageFunctions {
    const SciterApi* api;
    ScriptValue model;
    ScriptValue version;
    ScriptValue progress;
    ScriptValue status;

    // Copies of the four arguments of exec_task, in the order the page passes them.
    static PageFunctions copy_of(const SciterApi& api, const SciterValue* arguments);

    bool show_text(const ScriptValue& function, const std::string& text) const {
        return function.call(ScriptValue::text(*api, text));
    }

    // Outputs that call these functions; they stay valid while this object lives.
    updater::WindowOutputs outputs() const;
};

}  // namespace gui

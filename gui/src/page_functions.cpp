#include "page_functions.hpp"

namespace gui {

PageFunctions PageFunctions::copy_of(const SciterApi& api, const SciterValue* arguments) {
    return PageFunctions{&api, ScriptValue(api, arguments[0]), ScriptValue(api, arguments[1]),
                         ScriptValue(api, arguments[2]), ScriptValue(api, arguments[3])};
}

updater::WindowOutputs PageFunctions::outputs() const {
    return updater::WindowOutputs{
        .model = [this](std::string text) { return show_text(model, text); },
        .version = [this](std::string text) { return show_text(version, text); },
        .progress =
            [this](std::int64_t value) { return progress.call(ScriptValue::integer(*api, value)); },
        .status = [this](std::string text) { return show_text(status, text); },
    };
}

}  // namespace gui

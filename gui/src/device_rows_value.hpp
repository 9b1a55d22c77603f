#pragma once
// The rows of a bench as a script value for the page: an array of objects, handed over as data.

#include <vector>

#include "script_value.hpp"
#include "updater/device_rows.hpp"

namespace gui {

// Each row is {port, model, versions, progress, status, ended}; progress is in thousandths of a
// percent, as onProgress takes it.
ScriptValue device_rows_value(const SciterApi& api, const std::vector<updater::DeviceRow>& rows);

}  // namespace gui

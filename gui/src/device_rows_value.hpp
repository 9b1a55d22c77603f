#pragma once
// The rows of a bench as a script value for the page: an array of objects, handed over as data.

#include <vector>

#include "faces/device_rows.hpp"
#include "script_value.hpp"

namespace gui {

// One row as {port, place, model, versions, progress, status, ended, tone}; progress is in
// thousandths of a percent, as onProgress takes it; tone is "complete", "failed" or empty.
ScriptValue device_row_value(const SciterApi& api, const faces::DeviceRow& row);
// The rows in the order shown.
ScriptValue device_rows_value(const SciterApi& api, const std::vector<faces::DeviceRow>& rows);

}  // namespace gui

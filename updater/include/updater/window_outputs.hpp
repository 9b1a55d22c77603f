#pragma once
// The window program's page functions, as the engine reports through them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "updater/device_rows.hpp"

namespace updater {

// The window program's four page functions. Each returns false when the call was refused; the
// engine then stops.
struct WindowOutputs {
    std::function<bool(std::string)> model;
    std::function<bool(std::string)> version;
    std::function<bool(std::int64_t)> progress;  // thousandths of a percent, 100000 is complete
    std::function<bool(std::string)> status;
    // The rows of a bench, once two or more devices are in them; left empty, rows are not shown.
    std::function<bool(const std::vector<DeviceRow>&)> devices{};
};

}  // namespace updater

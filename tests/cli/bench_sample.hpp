#pragma once
// A bench in every state a row can be in, for the screen tables: transferring, completed, left
// alone in need of a hand, not connected.

#include <string>
#include <vector>

#include "faces/device_rows.hpp"

namespace cli::screen::testing {

inline std::vector<faces::DeviceRow> bench(int count) {
    using faces::RowTone;
    std::vector<faces::DeviceRow> rows;
    for (int i = 0; i < count; ++i) {
        const std::string port = "/dev/ttyUSB" + std::to_string(i);
        const std::string versions = "21.1." + std::to_string(i) + " -> 21.3.28";
        switch (i % 4) {
            case 0:
                rows.push_back({port, "VelkarDroneP5", versions, 6.25 * i + 0.5,
                                "12 sec / 30 sec / 42 sec", false});
                break;
            case 1:
                rows.push_back({port, "VelkarDroneP5", versions, 100.0, "Update Complete", true, "",
                                "", RowTone::Complete});
                break;
            case 2:
                rows.push_back({port, "VelkarDroneP6", versions, 0.0,
                                "Reconnect with bootloader mode", true, "", "", RowTone::Failed});
                break;
            default:
                rows.push_back(
                    {port, "", "", 0.0, "Failed to Connect", true, "", "", RowTone::Failed});
        }
    }
    return rows;
}

}  // namespace cli::screen::testing

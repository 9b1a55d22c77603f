#pragma once
// The whole screen laid out from what it holds, with no terminal involved.

#include <string>

#include "faces/device_rows.hpp"
#include "screen/cell_grid.hpp"

namespace cli::screen {

// The gauge as shown: how full it is, and its label as the program words it.
struct GaugeValue {
    double percent = 0.0;
    std::string label = "0.0";

    bool operator==(const GaugeValue&) const = default;
};

// The single-device screen: three texts, the gauge, and a `follow_up` line kept right under the
// status (what the program waits for after a device was left alone, or the folder that held no
// image); empty when there is nothing to add. `tone` marks a status that is an outcome.
struct SingleScreen {
    std::string model;
    std::string version;
    GaugeValue gauge;
    std::string status;
    std::string follow_up;
    faces::RowTone tone = faces::RowTone::Neutral;

    bool operator==(const SingleScreen&) const = default;
};

// A follow-up line stands right under the status, which then may use the blank row below it.
// Standing notices take the blank band above the model; the day's `count`, the last line.
CellGrid lay_out_screen(Size size, const SingleScreen& screen,
                        const std::vector<std::string>& notices = {},
                        const std::string& count = {});

}  // namespace cli::screen

#pragma once
// What the window program asks of its page, as data: the calls of the page's functions, in the
// order they are to be made. The page shows only what these calls set.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "faces/device_rows.hpp"

namespace gui::presenter {

struct ShowModel {  // onModelNumber
    std::string text;
    bool operator==(const ShowModel&) const = default;
};
struct ShowVersion {  // onFirmawareVersion
    std::string text;
    bool operator==(const ShowVersion&) const = default;
};
struct ShowProgress {  // onProgress, thousandths of a percent
    std::int64_t thousandths = 0;
    bool operator==(const ShowProgress&) const = default;
};
struct ShowStatus {  // onStatus
    std::string text;
    bool operator==(const ShowStatus&) const = default;
};
struct ShowNotices {  // onNotices: the standing notices, one a line; empty for none
    std::string text;
    bool operator==(const ShowNotices&) const = default;
};
struct ShowCount {  // onCount: the day's count line
    std::string text;
    bool operator==(const ShowCount&) const = default;
};
// onDevices: the whole table of a bench; fewer than two rows put the single view back.
struct ShowRows {
    std::vector<faces::DeviceRow> rows;
    bool operator==(const ShowRows&) const = default;
};
// onDeviceRow: one row of the table shown, the others as they are.
struct ShowRow {
    std::size_t index = 0;
    faces::DeviceRow row;
    bool operator==(const ShowRow&) const = default;
};

using PageCall = std::variant<ShowModel, ShowVersion, ShowProgress, ShowStatus, ShowNotices,
                              ShowCount, ShowRows, ShowRow>;

// "onStatus(Update Complete)", "onDeviceRow(1, ttyUSB1)": a call as a line, for tests and traces.
std::string describe(const PageCall& call);

}  // namespace gui::presenter

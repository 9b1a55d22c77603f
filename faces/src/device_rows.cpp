#include "faces/device_rows.hpp"

#include "faces/fact_words.hpp"
#include "faces/rules.hpp"

namespace faces {

DeviceRow device_row(const PortState& port, double percent, std::string status) {
    DeviceRow row{.port = port.port};
    if (port.step == Step::WaitingForPlace) {
        row.status = waiting_for_free_place;
        return row;
    }
    row.model = model_text(port.model);
    row.versions = versions_text(port);
    row.place = place_of(port);
    row.socket = port.socket;
    row.percent = percent;
    row.status = std::move(status);
    if (port.ending) {
        row.status = std::string(updater::ending_text(*port.ending));
        row.tone = tone_of(*port.ending);
        // Progress is told at intervals, so the last one can stand short of the end: a device
        // that is up to date reads 100 %, whatever was told last.
        if (updater::is_complete(*port.ending)) row.percent = 100.0;
        row.ended = true;
    }
    return row;
}

}  // namespace faces

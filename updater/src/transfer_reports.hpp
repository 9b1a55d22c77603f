#pragma once
// What a transfer shows while it runs, as the face describes it: the transfer tells what
// happened on the line, this decides which texts, values and intervals the front end sees.

#include <cstdint>
#include <string>

#include "stopwatch.hpp"
#include "talvex/clock.hpp"
#include "voice.hpp"

namespace updater {

class TransferReports {
public:
    TransferReports(Voice& voice, const talvex::clock::Source& clock, std::uint16_t block_count);

    // Each returns false when a report could not be delivered; the engine must then stop.
    bool location_asked();
    // The device named `index` in the location window; `text` is its answer as read.
    bool located(std::uint16_t index, const std::string& text);
    bool location_done();
    // The first block goes out now: the time estimate counts from here.
    bool first_block();
    // The device asked for a block, the transfer now being at `index`.
    bool asked(std::uint16_t index);
    bool information(const std::string& text);
    bool complete();

private:
    bool report_time(std::uint16_t index);
    bool report_progress(std::uint16_t index);

    Voice& voice_;
    const Face& face_;
    std::uint16_t block_count_;
    Stopwatch since_first_block_;
    Stopwatch since_progress_;
    Stopwatch since_time_;
};

}  // namespace updater

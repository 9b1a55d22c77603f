#pragma once
// The terminal program's view of the bench: the facts folded into one `faces::Bench` at the
// terminal's own report pace (70 ms), worded into what the screen shows when it is drawn. Its
// texts and what it keeps on screen once a device is left alone are the terminal program's own.

#include <string>

#include "faces/bench.hpp"
#include "faces/notices.hpp"
#include "presenter/terminal_view.hpp"
#include "updater/service_events.hpp"

namespace cli::presenter {

// "Waiting for connect New device.": kept under the reason a device was left alone.
inline constexpr const char* waiting_for_new_device = "Waiting for connect New device.";

// The terminal's report pace: progress and time each once more than 70 ms have passed, and
// nothing shown while the device is still at block 0; the device's word in a transfer brings
// the gauge to the block it asked for last.
inline constexpr faces::ReportRule terminal_reports{.pace = {70, 70},
                                                    .located_moves_bar = false,
                                                    .block_zero_shown = false,
                                                    .device_word_moves_bar = true};

// "45.70": block `index` of `count` in percent, worked out in single precision; "100.00" at most.
std::string percent_text(std::uint16_t index, std::uint16_t count);

class TerminalPresenter {
public:
    // `first_status` stands under the gauge until the engine says something.
    explicit TerminalPresenter(std::string first_status);

    void take(const updater::ServiceEvent& event);
    // Records or labels are off: said on every screen from now on.
    void notice(faces::Notice kind, std::string text) { notices_.set(kind, std::move(text)); }
    // What the screen shows now.
    TerminalView view() const;
    const faces::Bench& bench() const { return bench_; }

private:
    faces::Bench bench_{terminal_reports};
    faces::Notices notices_;
    std::string first_status_;
};

}  // namespace cli::presenter

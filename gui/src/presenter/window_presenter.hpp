#pragma once
// The window program's view of the bench: the facts folded into one `faces::Bench` at the
// window's own report pace, worded into the page it wants shown, and each fact worded into the
// console trace as it is folded. The program's own thread takes the page calls at its own pace
// (about 30 times a second): each take gives only what changed since the last.

#include <cstdint>
#include <string>
#include <vector>

#include "faces/bench.hpp"
#include "faces/notices.hpp"
#include "presenter/page_calls.hpp"
#include "presenter/trace_view.hpp"
#include "updater/service_events.hpp"

namespace gui::presenter {

// The window's report pace: progress every 182 ms and the time text every 1000 ms on the
// engine's clock; the block named in the location window, and block 0, show on the bar too.
inline constexpr faces::ReportRule window_reports{.pace = {182, 1000},
                                                  .located_moves_bar = true,
                                                  .block_zero_shown = true,
                                                  .device_word_moves_bar = false};

// The single view's lines, as the page functions set them.
struct SingleLines {
    std::string model;
    std::string version;
    std::int64_t progress = 0;  // thousandths of a percent
    std::string status;

    bool operator==(const SingleLines&) const = default;
};

// What the page shows: the single view, the rows of a bench, the standing notices (one a line)
// and the day's count.
struct PageState {
    SingleLines single;
    std::vector<faces::DeviceRow> rows;
    std::string notices;
    std::string count;

    bool operator==(const PageState&) const = default;
};

// Block `index` of `count` in thousandths of a percent, truncated, 100000 at most: what onProgress
// takes.
std::int64_t progress_thousandths(std::uint16_t index, std::uint16_t count);

class WindowPresenter {
public:
    WindowPresenter();

    void take(const updater::ServiceEvent& event);
    // Records or labels are off: said on the page from now on, whichever view it shows.
    void notice(faces::Notice kind, std::string text) { notices_.set(kind, std::move(text)); }
    // The trace lines to write since the last take, in order.
    std::vector<std::string> take_trace();
    // The page calls that bring the page from what it shows to what it should show.
    std::vector<PageCall> take_calls();
    // The program ends: the last runs of repeated lines are written.
    void end_trace();

    // What the page should show now.
    PageState wanted() const;
    const faces::Bench& bench() const { return bench_; }

private:
    void rows_calls(const std::vector<faces::DeviceRow>& wanted, std::vector<PageCall>& calls);

    faces::Bench bench_{window_reports};
    faces::Notices notices_;
    PageState shown_;
    bool rows_shown_ = false;  // the page shows the bench's rows in place of the single view
    TraceView trace_;
};

}  // namespace gui::presenter

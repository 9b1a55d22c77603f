/*
 * Words the state that `faces::Bench` keeps for each port into what the terminal draws. `take`
 * folds an event into the bench and keeps any notice it brings; `view` changes nothing and builds
 * the rows, the notices, the count and the single screen afresh at each call. The helpers above
 * them work on one `PortState`: `gauge_of` and `status_of` serve both the rows and the single
 * screen, so the two agree.
 */
#include "presenter/terminal_presenter.hpp"

#include <utility>

#include "faces/block_shown.hpp"
#include "faces/fact_words.hpp"
#include "faces/rules.hpp"
#include "faces/time_estimate.hpp"

namespace cli::presenter {
namespace {

using faces::News;
using faces::PortState;
using faces::Step;

// The gauge at the block last due; full once the device said Complete.
screen::GaugeValue gauge_of(const PortState& port) {
    // Complete is tested before the progress, so the gauge is full even if the last block reported
    // fell short of the end. Without progress the gauge keeps its default value.
    if (port.device_report == talvex::system::ModeUpdate::Complete) return {100.0, "100"};
    if (!port.progress) return {};
    return {faces::percent_of(*port.progress),
            percent_text(port.progress->block, port.progress->of)};
}

// The located block with the image's size and how far that is, once the image is known.
std::string located_text(const PortState& port) {
    // Needs `located` set and its `of` above 0, which `step_text` checks before calling.
    const auto& at = *port.located;
    // Multiplies before dividing, as whole-number division would otherwise give 0 for nearly every
    // block. The fraction is dropped: block 2 shown of 3 gives 200 / 3 = 66.
    const auto percent = std::uint32_t{faces::block_shown(at.block, at.of)} * 100 / at.of;
    return faces::location_text(talvex::protocol::UpdateLocation{at.block}, at.of) + " / " +
           std::to_string(percent);
}

std::string step_text(const PortState& port) {
    switch (port.step) {
        case Step::WaitingForPlace:
            return faces::waiting_for_free_place;
        case Step::Opening:
            return faces::connecting_text(port.port);
        case Step::Located:
            // A block count of 0 would make `located_text` divide by zero, so such a port only
            // reads as connected.
            if (port.located && port.located->of != 0) return located_text(port);
            return faces::connected_text;
        case Step::LocationOver:
            return faces::location_over_text;
        case Step::Transferring:
            return faces::first_block_text;
        case Step::Ended:
            // Relies on `ending` being set whenever the step is `Ended`.
            return std::string(updater::ending_text(*port.ending));
        case Step::Connected:
        case Step::Identified:
        case Step::Locating:
            break;
    }
    return faces::connected_text;
}

// The status line of a port in service: its latest news.
std::string status_of(const PortState& port) {
    // `latest` chooses which optional is read, so the report or the time must be set before
    // `latest` names it. News of a step falls through to `step_text`.
    switch (port.latest) {
        case News::DeviceReport:
            return faces::device_reports_text(*port.device_report);
        case News::Time:
            return faces::time_text(port.time->elapsed_ms, port.time->at.block, port.time->at.of);
        case News::Step:
            break;
    }
    return step_text(port);
}

screen::SingleScreen screen_of(const PortState& port) {
    screen::SingleScreen screen{.model = faces::model_text(port.model),
                                .version = faces::versions_text(port),
                                .gauge = gauge_of(port),
                                .status = status_of(port),
                                .follow_up = {}};
    // An ending replaces the status whatever the latest news was, so a late time or device report
    // cannot hide how the service ended. A completed one gets no follow-up line.
    if (port.ending) {
        screen.status = std::string(updater::ending_text(*port.ending));
        screen.tone = faces::tone_of(*port.ending);
        // A device left alone keeps its reason on screen, above what the program waits for now.
        if (!updater::is_complete(*port.ending)) screen.follow_up = waiting_for_new_device;
    }
    return screen;
}

}  // namespace

// The outer `percent_text` for a block and its count; `gauge_of` calls it for the gauge's text.
std::string percent_text(std::uint16_t index, std::uint16_t count) {
    return faces::percent_text(faces::percent_of(faces::BlockAt{index, count}));
}

TerminalPresenter::TerminalPresenter(std::string first_status)
    : first_status_(std::move(first_status)) {}

void TerminalPresenter::take(const updater::ServiceEvent& event) {
    // The bench takes every event, while only a fact that `notice_of` has words for touches the
    // notices.
    bench_.take(event);
    if (auto said = faces::notice_of(event.fact)) notices_.set(said->kind, std::move(said->text));
}

// With one device plugged its own screen stands, never another's; with none, the screen the last
// one left (with the folder's news), or the start screen.
TerminalView TerminalPresenter::view() const {
    TerminalView view;
    const auto& ports = bench_.ports();
    // Each port gets a row, also when it is the only one or still waits for a place.
    for (const auto& port : ports) {
        const auto gauge = gauge_of(port);
        view.rows.push_back(faces::device_row(port, gauge.percent, status_of(port)));
    }
    view.notices = notices_.lines();
    view.count = faces::count_line(bench_.tally());
    // Returns before the switch below, so news of the folder cannot overwrite the screen of a
    // device in service. A lone port that waits for a place does not count as in service here.
    if (ports.size() == 1 && ports.front().step != Step::WaitingForPlace) {
        view.single = screen_of(ports.front());
        return view;
    }
    // Also filled when several ports are present, from the last device left or else the start
    // texts.
    view.single = bench_.left() ? screen_of(*bench_.left())
                                : screen::SingleScreen{.model = "velkar_updater_cli",
                                                       .version = "Waiting for new device.",
                                                       .gauge = {},
                                                       .status = first_status_,
                                                       .follow_up = {}};
    // Changes only the status, follow-up and tone, so the model, version and gauge of the device
    // that left stay in view.
    switch (bench_.resting()) {
        case faces::Resting::NoImages:
            view.single.status = faces::no_firmware_files;
            view.single.follow_up = bench_.folder().empty() ? "" : "Looked in " + bench_.folder();
            view.single.tone = faces::RowTone::Neutral;
            break;
        // Clears the follow-up and tone too, or those of the device that left would stand beside
        // the first status.
        case faces::Resting::ImagesAgain:
            view.single.status = first_status_;
            view.single.follow_up.clear();
            view.single.tone = faces::RowTone::Neutral;
            break;
        // Nothing to change: the screen chosen above already says what is needed.
        case faces::Resting::Start:
        case faces::Resting::LeftByDevice:
            break;
    }
    return view;
}

}  // namespace cli::presenter

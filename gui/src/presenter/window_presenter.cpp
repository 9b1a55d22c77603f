#include "presenter/window_presenter.hpp"

#include <utility>

#include "faces/fact_words.hpp"
#include "faces/rules.hpp"
#include "faces/time_estimate.hpp"
#include "presenter/window_endings.hpp"

namespace gui::presenter {
namespace {

using faces::PortState;

template <class Text>
void send_if_changed(std::vector<PageCall>& calls, const std::string& wanted, std::string& shown) {
    if (wanted == shown) return;
    shown = wanted;
    calls.push_back(Text{wanted});
}

// The bar at the block last due; full once the transfer completed.
std::int64_t bar_of(const PortState& port) {
    if (port.ending == updater::Ending::Completed) return faces::complete_thousandths;
    return port.progress ? faces::progress_thousandths(*port.progress) : 0;
}

// The status of a port in service: the time text once one fell due, else where it connects.
std::string status_of(const PortState& port) {
    if (port.time) {
        return faces::time_text(port.time->elapsed_ms, port.time->at.block, port.time->at.of);
    }
    return "Connect to " + port.port;
}

SingleLines lines_of(const PortState& port) {
    SingleLines lines{faces::model_text(port.model), faces::versions_text(port), bar_of(port),
                      status_of(port)};
    if (port.ending && on_status_line(*port.ending)) {
        lines.status = std::string(updater::ending_text(*port.ending));
    }
    return lines;
}

std::string notices_text(const faces::Notices& notices) {
    std::string text;
    for (const auto& line : notices.lines()) text += (text.empty() ? "" : "\n") + line;
    return text;
}

}  // namespace

std::int64_t progress_thousandths(std::uint16_t index, std::uint16_t count) {
    return faces::progress_thousandths(faces::BlockAt{index, count});
}

// The page starts with no device and nothing counted.
WindowPresenter::WindowPresenter() { shown_.count = faces::count_line({}); }

void WindowPresenter::take(const updater::ServiceEvent& event) {
    bench_.take(event);
    if (auto said = faces::notice_of(event.fact)) notices_.set(said->kind, std::move(said->text));
    trace_.take(event, bench_);
}

std::vector<std::string> WindowPresenter::take_trace() { return trace_.take_lines(); }

void WindowPresenter::end_trace() { trace_.end(); }

// With one device plugged the single view shows its lines, never another's; with none, the
// lines the last one left (with the folder's news), or the start's.
PageState WindowPresenter::wanted() const {
    PageState page;
    const auto& ports = bench_.ports();
    for (const auto& port : ports) {
        page.rows.push_back(
            faces::device_row(port, static_cast<double>(bar_of(port)) / 1000.0, status_of(port)));
    }
    page.notices = notices_text(notices_);
    page.count = faces::count_line(bench_.tally());
    if (ports.size() == 1 && ports.front().step != faces::Step::WaitingForPlace) {
        page.single = lines_of(ports.front());
        return page;
    }
    if (bench_.left()) page.single = lines_of(*bench_.left());
    switch (bench_.resting()) {
        case faces::Resting::NoImages:
            page.single.status = faces::no_firmware_files;
            break;
        case faces::Resting::ImagesAgain:
            page.single.status.clear();
            break;
        case faces::Resting::Start:
        case faces::Resting::LeftByDevice:
            break;
    }
    return page;
}

void WindowPresenter::rows_calls(const std::vector<faces::DeviceRow>& wanted,
                                 std::vector<PageCall>& calls) {
    const bool bench = faces::shows_bench(wanted.size());
    if (!bench && !rows_shown_) return;
    auto& shown = shown_.rows;
    // Each changed row goes alone, however many changed since the last take; a new order or a
    // new count sends the table.
    bool same_ports = rows_shown_ && bench && shown.size() == wanted.size();
    for (std::size_t i = 0; same_ports && i < wanted.size(); ++i) {
        same_ports = shown[i].port == wanted[i].port;
    }
    if (!same_ports) {
        calls.push_back(ShowRows{wanted});
    } else {
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            if (shown[i] != wanted[i]) calls.push_back(ShowRow{i, wanted[i]});
        }
    }
    shown = wanted;
    rows_shown_ = bench;
}

std::vector<PageCall> WindowPresenter::take_calls() {
    std::vector<PageCall> calls;
    const PageState page = wanted();
    send_if_changed<ShowNotices>(calls, page.notices, shown_.notices);
    send_if_changed<ShowCount>(calls, page.count, shown_.count);
    rows_calls(page.rows, calls);
    // The single view's lines are hidden behind the rows: they are brought up to date once
    // they show again.
    if (rows_shown_) return calls;
    auto& shown = shown_.single;
    send_if_changed<ShowModel>(calls, page.single.model, shown.model);
    send_if_changed<ShowVersion>(calls, page.single.version, shown.version);
    send_if_changed<ShowStatus>(calls, page.single.status, shown.status);
    if (page.single.progress != shown.progress) {
        shown.progress = page.single.progress;
        calls.push_back(ShowProgress{page.single.progress});
    }
    return calls;
}

}  // namespace gui::presenter

#pragma once
// The window program's words for the engine's facts: a pure fold of each event into the page it
// wants shown and the console trace. The program's own thread takes the page calls at its own
// pace (about 30 times a second): each take gives only what changed since the last.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "presenter/page_calls.hpp"
#include "presenter/trace_runs.hpp"
#include "updater/bench_rows.hpp"
#include "updater/notices.hpp"
#include "updater/port_transfers.hpp"
#include "updater/service_events.hpp"

namespace gui::presenter {

// The single view's lines, as the page functions set them.
struct SingleLines {
    std::string model;
    std::string version;
    std::int64_t progress = 0;  // thousandths of a percent
    std::string status;

    bool operator==(const SingleLines&) const = default;
};

// What the page shows: the single view, the rows of a bench, and the standing notices (one a
// line).
struct PageState {
    SingleLines single;
    std::vector<updater::DeviceRow> rows;
    std::string notices;

    bool operator==(const PageState&) const = default;
};

// Block `index` of `count` in thousandths of a percent, truncated, 100000 at most: what onProgress
// takes.
std::int64_t progress_thousandths(std::uint16_t index, std::uint16_t count);

class WindowPresenter {
public:
    void take(const updater::ServiceEvent& event);
    // Records or labels are off: said on the page from now on, whichever view it shows.
    void notice(updater::Notice kind, std::string text) { notices_.set(kind, std::move(text)); }
    // The trace lines to write since the last take, in order.
    std::vector<std::string> take_trace();
    // The page calls that bring the page from what it shows to what it should show.
    std::vector<PageCall> take_calls();
    // The program ends: the last runs of repeated lines are written.
    void end_trace();

    // What the page should show now.
    PageState wanted() const;

private:
    using Port = std::string;
    using Nanos = talvex::clock::Nanos;

    void on(const Port& port, Nanos at, const updater::Opening& opening);
    void on(const Port& port, Nanos at, const updater::Connected& connected);
    void on(const Port& port, Nanos at, const updater::InformationReceived& received);
    void on(const Port& port, Nanos at, const updater::Identified& identified);
    void on(const Port& port, Nanos at, const updater::ImageChosen& image);
    void on(const Port& port, Nanos at, const updater::LocationAsked& asked);
    void on(const Port& port, Nanos at, const updater::Located& located);
    void on(const Port& port, Nanos at, const updater::LocationDone& done);
    void on(const Port& port, Nanos at, const updater::FirstBlock& first);
    void on(const Port& port, Nanos at, const updater::Asked& asked);
    void on(const Port& port, Nanos at, const updater::Ended& ended);
    void on(const Port& port, Nanos at, const updater::CatalogueRead& read);
    void on(const Port& port, Nanos at, const updater::FolderEmpty& folder);
    void on(const Port& port, Nanos at, const updater::PortCount& count);
    void on(const Port& port, Nanos at, const updater::PortWaiting& waiting);
    void on(const Port& port, Nanos at, const updater::PortGone& gone);
    void on(const Port& port, Nanos at, const updater::RecordsOff& off);
    void on(const Port& port, Nanos at, const updater::RecordsElsewhere& elsewhere);
    void on(const Port& port, Nanos at, const updater::LabelsOff& off);

    void trace(const Port& port, std::string line);
    void status(const Port& port, std::string text);
    void progress(const Port& port, std::int64_t thousandths);
    void rows_calls(std::vector<PageCall>& calls);
    // With one device plugged the single view shows its lines, never another's; with none, the
    // lines the last one left, or the start's.
    const SingleLines& standing() const;
    // The notices one a line, as the page shows them.
    std::string notices_text() const;

    // The single view's lines of each device and of none; the rows are the bench's, copied only
    // when the page is told, not at every event.
    std::map<Port, SingleLines> devices_;
    SingleLines resting_;
    updater::Notices notices_;
    PageState shown_;
    bool rows_shown_ = false;  // the page shows the bench's rows in place of the single view
    updater::BenchRows rows_;
    updater::PortTransfers transfers_{updater::PaceRule{182, 1000}};
    TraceRuns runs_;
    std::vector<std::string> trace_;
};

}  // namespace gui::presenter

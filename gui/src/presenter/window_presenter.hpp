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
#include "updater/service_events.hpp"
#include "updater/transfer_pace.hpp"

namespace gui::presenter {

// What the page shows, as the page functions have set it.
struct PageState {
    std::string model;
    std::string version;
    std::int64_t progress = 0;  // thousandths of a percent
    std::string status;
    std::vector<updater::DeviceRow> rows;

    bool operator==(const PageState&) const = default;
};

class WindowPresenter {
public:
    void take(const updater::ServiceEvent& event);
    // The trace lines to write since the last take, in order.
    std::vector<std::string> take_trace();
    // The page calls that bring the page from what it shows to what it should show.
    std::vector<PageCall> take_calls();
    // The program ends: the last runs of repeated lines are written.
    void end_trace();

    const PageState& wanted() const { return wanted_; }

private:
    struct Service {
        talvex::system::Version device_version{};
        std::uint16_t block_count = 0;
        updater::TransferPace pace{updater::PaceRule{182, 1000}};
    };

    void take_fact(const std::string& port, talvex::clock::Nanos at, const updater::Fact& fact);
    void trace(const std::string& port, std::string line);
    void status(const std::string& port, std::string text);
    void progress(const std::string& port, std::int64_t thousandths);
    void opening(const std::string& port, const updater::Opening& opening);
    void asked(const std::string& port, talvex::clock::Nanos at, const updater::Asked& asked);
    void ended(const std::string& port, updater::Ending ending);
    void catalogue_read(const updater::CatalogueRead& read);
    void rows_calls(std::vector<PageCall>& calls);

    PageState wanted_;
    PageState shown_;
    bool rows_shown_ = false;  // the page shows the bench's rows in place of the single view
    updater::BenchRows rows_;
    std::map<std::string, Service> services_;
    TraceRuns runs_;
    std::vector<std::string> trace_;
};

}  // namespace gui::presenter

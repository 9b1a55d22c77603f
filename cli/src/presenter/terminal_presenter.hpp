#pragma once
// The terminal program's words for the engine's facts: a pure fold of each event into what the
// screen shows. Its texts, its report intervals (70 ms), its percentage text and what it keeps on
// screen once a device is left alone are the terminal program's own.

#include <map>
#include <string>

#include "presenter/terminal_view.hpp"
#include "updater/bench_rows.hpp"
#include "updater/service_events.hpp"
#include "updater/transfer_pace.hpp"

namespace cli::presenter {

// "Waiting for connect New device.": kept under the reason a device was left alone.
inline constexpr const char* waiting_for_new_device = "Waiting for connect New device.";

// "45.70": block `index` of `count` in percent, worked out in single precision.
std::string percent_text(std::uint16_t index, std::uint16_t count);

class TerminalPresenter {
public:
    // `first_status` stands under the gauge until the engine says something.
    explicit TerminalPresenter(std::string first_status);

    void take(const updater::ServiceEvent& event);
    const TerminalView& view() const { return view_; }

private:
    // What a port's service has said so far that later facts are worded with.
    struct Service {
        talvex::system::Version device_version{};
        std::uint16_t block_count = 0;
        updater::TransferPace pace{updater::PaceRule{70, 70}};
    };

    void take_fact(const std::string& port, talvex::clock::Nanos at, const updater::Fact& fact);
    void say(const std::string& port, std::string text);
    void progress(const std::string& port, double percent, std::string label);
    void opening(const std::string& port, const updater::Opening& opening);
    void asked(const std::string& port, talvex::clock::Nanos at, const updater::Asked& asked);
    void ended(const std::string& port, updater::Ending ending);
    void folder_empty(bool empty);

    TerminalView view_;
    updater::BenchRows rows_;
    std::map<std::string, Service> services_;
    std::string first_status_;
    std::string folder_;  // the firmware folder the engine read last
};

}  // namespace cli::presenter

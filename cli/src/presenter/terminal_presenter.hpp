#pragma once
// The terminal program's words for the engine's facts: a pure fold of each event into what the
// screen shows. Its texts, its report intervals (70 ms), its percentage text and what it keeps on
// screen once a device is left alone are the terminal program's own.

#include <map>
#include <string>

#include "presenter/terminal_view.hpp"
#include "updater/bench_rows.hpp"
#include "updater/notices.hpp"
#include "updater/port_transfers.hpp"
#include "updater/service_events.hpp"

namespace cli::presenter {

// "Waiting for connect New device.": kept under the reason a device was left alone.
inline constexpr const char* waiting_for_new_device = "Waiting for connect New device.";

// "45.70": block `index` of `count` in percent, worked out in single precision; "100.00" at most.
std::string percent_text(std::uint16_t index, std::uint16_t count);

class TerminalPresenter {
public:
    // `first_status` stands under the gauge until the engine says something.
    explicit TerminalPresenter(std::string first_status);

    void take(const updater::ServiceEvent& event);
    // Records or labels are off: said on every screen from now on.
    void notice(updater::Notice kind, std::string text);
    const TerminalView& view() const { return view_; }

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

    void say(const Port& port, std::string text);
    void progress(const Port& port, double percent, std::string label);
    // The single-device screen of a port's service.
    screen::SingleScreen& screen_of(const Port& port) { return screens_[port]; }
    // With one device plugged its own screen stands, never another's; with none, the screen the
    // last one left, or the start screen.
    const screen::SingleScreen& standing_screen() const;
    // The gauge at the block the device asked for last, once it has asked for one past block 0.
    void show_asked_block(const Port& port);

    TerminalView view_;
    std::map<Port, screen::SingleScreen> screens_;
    screen::SingleScreen resting_;
    updater::Notices notices_;
    updater::BenchRows rows_;
    updater::PortTransfers transfers_{updater::PaceRule{70, 70}};
    std::string first_status_;
    std::string folder_;  // the firmware folder the engine read last
};

}  // namespace cli::presenter

#include "presenter/terminal_presenter.hpp"

#include <cstdio>
#include <utility>
#include <variant>

#include "updater/block_shown.hpp"
#include "updater/fact_words.hpp"
#include "updater/time_estimate.hpp"
#include "updater/update_record.hpp"

namespace cli::presenter {
namespace {

constexpr const char* no_firmware_files = "No firmware files";

float single_percent(std::uint16_t index, std::uint16_t count) {
    return static_cast<float>(updater::block_shown(index, count)) * 100.0F /
           static_cast<float>(count);
}

}  // namespace

std::string percent_text(std::uint16_t index, std::uint16_t count) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(single_percent(index, count)));
    return text;
}

TerminalPresenter::TerminalPresenter(std::string first_status)
    : first_status_(std::move(first_status)) {
    resting_ = screen::SingleScreen{.model = "velkar_updater_cli",
                                    .version = "Waiting for new device.",
                                    .gauge = {},
                                    .status = first_status_,
                                    .follow_up = {}};
    view_.single = resting_;
    view_.notices = notices_.lines();
}

void TerminalPresenter::take(const updater::ServiceEvent& event) {
    std::visit([&](const auto& fact) { on(event.port, event.at, fact); }, event.fact);
    view_.rows = rows_.rows();
    view_.single = standing_screen();
}

void TerminalPresenter::notice(updater::Notice kind, std::string text) {
    notices_.set(kind, std::move(text));
    view_.notices = notices_.lines();
}

const screen::SingleScreen& TerminalPresenter::standing_screen() const {
    if (view_.rows.size() == 1) {
        if (const auto found = screens_.find(view_.rows.front().port); found != screens_.end())
            return found->second;
    }
    return resting_;
}

void TerminalPresenter::say(const Port& port, std::string text) {
    rows_.status(port, text);
    auto& screen = screen_of(port);
    screen.status = std::move(text);
    screen.follow_up.clear();
    screen.tone = updater::RowTone::Neutral;
}

void TerminalPresenter::progress(const Port& port, double percent, std::string label) {
    rows_.progress(port, percent);
    screen_of(port).gauge = screen::GaugeValue{percent, std::move(label)};
}

void TerminalPresenter::on(const Port& port, Nanos, const updater::Opening& opening) {
    transfers_.opening(port);
    rows_.opening(port, opening);
    // A new device starts from a clean screen.
    screens_[port] = {};
    say(port, "Connect to : " + port);
}

void TerminalPresenter::on(const Port& port, Nanos, const updater::Connected&) {
    say(port, "Connected");
}

// The device check's answers are not shown. During the transfer each one is said in words, and
// the gauge stays with the block the device asked for last: only Complete says it has them all.
void TerminalPresenter::on(const Port& port, Nanos, const updater::InformationReceived& received) {
    if (!received.in_transfer) return;
    say(port, updater::device_reports_text(received.information));
    if (received.information.mode_update == talvex::system::ModeUpdate::Complete) {
        progress(port, 100.0, "100");
    } else {
        show_asked_block(port);
    }
}

void TerminalPresenter::on(const Port& port, Nanos, const updater::Identified& identified) {
    transfers_.identified(port, identified);
    rows_.model(port, updater::model_text(identified));
    screen_of(port).model = updater::model_text(identified);
}

void TerminalPresenter::on(const Port& port, Nanos, const updater::ImageChosen& image) {
    const auto text = transfers_.image_chosen(port, image);
    rows_.versions(port, text);
    screen_of(port).version = text;
}

void TerminalPresenter::on(const Port&, Nanos, const updater::LocationAsked&) {}

void TerminalPresenter::on(const Port& port, Nanos, const updater::Located& located) {
    const auto count = transfers_.block_count(port);
    if (count == 0) return;
    const auto percent =
        std::uint32_t{updater::block_shown(located.location.index_block_next, count)} * 100 / count;
    say(port, updater::location_text(located.location, count) + " / " + std::to_string(percent));
}

void TerminalPresenter::on(const Port& port, Nanos, const updater::LocationDone&) {
    say(port, "Check update location");
}

void TerminalPresenter::on(const Port& port, Nanos at, const updater::FirstBlock&) {
    transfers_.first_block(port, at);
    say(port, "Transfer first block");
}

void TerminalPresenter::show_asked_block(const Port& port) {
    const auto asked = transfers_.last_asked(port);
    if (asked.index == 0 || asked.of == 0) return;
    progress(port, static_cast<double>(single_percent(asked.index, asked.of)),
             percent_text(asked.index, asked.of));
}

// Progress, then the time text, each once more than 70 ms have passed; nothing is shown while
// the device is still at block 0.
void TerminalPresenter::on(const Port& port, Nanos at, const updater::Asked& asked) {
    const auto due = transfers_.asked(port, at, asked);
    if (asked.index == 0 || asked.of == 0) return;
    if (due.progress) show_asked_block(port);
    if (due.time) {
        say(port, updater::time_text(transfers_.elapsed_ms(port, at), asked.index, asked.of));
    }
}

void TerminalPresenter::on(const Port& port, Nanos, const updater::Ended& ended) {
    rows_.ended(port, ended.ending);
    transfers_.ended(port);
    auto& screen = screen_of(port);
    screen.status = std::string(updater::ending_text(ended.ending));
    screen.tone = updater::tone_of(ended.ending);
    // A device left alone keeps its reason on screen, above what the program waits for now.
    screen.follow_up = updater::is_complete(ended.ending) ? "" : waiting_for_new_device;
}

void TerminalPresenter::on(const Port&, Nanos, const updater::CatalogueRead& read) {
    folder_ = read.folder;
}

void TerminalPresenter::on(const Port&, Nanos, const updater::FolderEmpty& folder) {
    if (folder.empty) {
        resting_.status = no_firmware_files;
        resting_.follow_up = folder_.empty() ? "" : "Looked in " + folder_;
        resting_.tone = updater::RowTone::Neutral;
    } else if (resting_.status == no_firmware_files) {
        resting_.status = first_status_;
        resting_.follow_up.clear();
    }
}

void TerminalPresenter::on(const Port&, Nanos, const updater::PortCount&) {}

void TerminalPresenter::on(const Port& port, Nanos, const updater::PortWaiting&) {
    rows_.waiting(port);
}

// The screen a device leaves stays up until another device is plugged.
void TerminalPresenter::on(const Port& port, Nanos, const updater::PortGone&) {
    rows_.gone(port);
    if (const auto found = screens_.find(port); found != screens_.end()) {
        resting_ = std::move(found->second);
        screens_.erase(found);
    }
}

void TerminalPresenter::on(const Port&, Nanos, const updater::RecordsOff& off) {
    notice(updater::Notice::Records, updater::record::records_off(off.why));
}

void TerminalPresenter::on(const Port&, Nanos, const updater::RecordsElsewhere& elsewhere) {
    notice(updater::Notice::Records,
           updater::record::records_elsewhere(elsewhere.path, elsewhere.why));
}

void TerminalPresenter::on(const Port&, Nanos, const updater::LabelsOff& off) {
    notice(updater::Notice::Labels, updater::labels_off(off.why));
}

}  // namespace cli::presenter

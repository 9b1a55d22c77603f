#include "presenter/window_presenter.hpp"

#include <utility>
#include <variant>

#include "talvex/file.hpp"
#include "talvex/text_escape.hpp"
#include "updater/block_shown.hpp"
#include "updater/fact_words.hpp"
#include "updater/time_estimate.hpp"
#include "updater/update_record.hpp"

namespace gui::presenter {
namespace {

constexpr const char* no_firmware_files = "No firmware files";
constexpr std::int64_t complete_thousandths = 100000;

// The endings the page's status line shows: the device's last word, and what the technician
// must act on. The others go to the console trace only, and the status keeps its last text, as
// it always has.
bool on_status_line(updater::Ending ending) {
    using updater::Ending;
    return updater::is_complete(ending) || ending == Ending::EarlyComplete ||
           ending == Ending::ApplicationMode || ending == Ending::NoImageForModel ||
           ending == Ending::UnknownModel;
}

template <class Text>
void send_if_changed(std::vector<PageCall>& calls, const std::string& wanted, std::string& shown) {
    if (wanted == shown) return;
    shown = wanted;
    calls.push_back(Text{wanted});
}

}  // namespace

std::int64_t progress_thousandths(std::uint16_t index, std::uint16_t count) {
    return count == 0
               ? 0
               : std::int64_t{updater::block_shown(index, count)} * complete_thousandths / count;
}

void WindowPresenter::take(const updater::ServiceEvent& event) {
    std::visit([&](const auto& fact) { on(event.port, event.at, fact); }, event.fact);
}

PageState WindowPresenter::wanted() const {
    return PageState{standing(), rows_.rows(), notices_text()};
}

std::string WindowPresenter::notices_text() const {
    std::string text;
    for (const auto& line : notices_.lines()) text += (text.empty() ? "" : "\n") + line;
    return text;
}

const SingleLines& WindowPresenter::standing() const {
    const auto& rows = rows_.rows();
    if (rows.size() == 1) {
        if (const auto found = devices_.find(rows.front().port); found != devices_.end())
            return found->second;
    }
    return resting_;
}

std::vector<std::string> WindowPresenter::take_trace() { return std::exchange(trace_, {}); }

void WindowPresenter::end_trace() { runs_.end_all(trace_); }

void WindowPresenter::trace(const Port& port, std::string line) {
    runs_.line(port, std::move(line), trace_);
}

void WindowPresenter::status(const Port& port, std::string text) {
    rows_.status(port, text);
    devices_[port].status = std::move(text);
}

void WindowPresenter::progress(const Port& port, std::int64_t value) {
    rows_.progress(port, static_cast<double>(value) / 1000.0);
    devices_[port].progress = value;
}

void WindowPresenter::on(const Port& port, Nanos, const updater::Opening& opening) {
    transfers_.opening(port);
    rows_.opening(port, opening);
    devices_[port] = {};
    trace(port, "Connect to : " + port);
    status(port, "Connect to " + port);
}

void WindowPresenter::on(const Port& port, Nanos, const updater::Connected&) {
    trace(port, "Connected");
}

void WindowPresenter::on(const Port& port, Nanos, const updater::InformationReceived& received) {
    trace(port, updater::information_text(received.information));
}

void WindowPresenter::on(const Port& port, Nanos, const updater::Identified& identified) {
    transfers_.identified(port, identified);
    rows_.model(port, updater::model_text(identified));
    devices_[port].model = updater::model_text(identified);
}

void WindowPresenter::on(const Port& port, Nanos, const updater::ImageChosen& image) {
    const auto text = transfers_.image_chosen(port, image);
    rows_.versions(port, text);
    devices_[port].version = text;
}

void WindowPresenter::on(const Port& port, Nanos, const updater::LocationAsked&) {
    trace(port, "Check UpdateLocation");
}

// The block the device names shows on the bar at once.
void WindowPresenter::on(const Port& port, Nanos, const updater::Located& located) {
    const auto count = transfers_.block_count(port);
    trace(port, updater::location_text(located.location, count));
    progress(port, progress_thousandths(located.location.index_block_next, count));
}

void WindowPresenter::on(const Port& port, Nanos, const updater::LocationDone&) {
    trace(port, "Check update location");
}

void WindowPresenter::on(const Port& port, Nanos at, const updater::FirstBlock&) {
    transfers_.first_block(port, at);
    trace(port, "Transfer first block");
}

// The time text goes before the progress, and says nothing while the device is at block 0.
void WindowPresenter::on(const Port& port, Nanos at, const updater::Asked& asked) {
    const auto due = transfers_.asked(port, at, asked);
    if (due.time && asked.index != 0 && asked.of != 0) {
        status(port, updater::time_text(transfers_.elapsed_ms(port, at), asked.index, asked.of));
    }
    if (due.progress) progress(port, progress_thousandths(asked.index, asked.of));
}

void WindowPresenter::on(const Port& port, Nanos, const updater::Ended& ended) {
    rows_.ended(port, ended.ending);
    transfers_.ended(port);
    const std::string text(updater::ending_text(ended.ending));
    auto& lines = devices_[port];
    if (on_status_line(ended.ending)) {
        lines.status = text;
    } else {
        trace(port, text);
    }
    if (ended.ending == updater::Ending::Completed) lines.progress = complete_thousandths;
    runs_.end_run(port, trace_);
}

void WindowPresenter::on(const Port&, Nanos, const updater::CatalogueRead& read) {
    if (read.executable) trace({}, talvex::text::quoted(*read.executable));
    if (!read.folder.empty()) {
        trace({}, talvex::text::quoted(read.folder) +
                      " is Exists : " + (read.folder_exists ? "true" : "false"));
    }
    std::size_t number = 0;
    for (const auto& entry : read.images) {
        if (!entry.header) continue;
        // The listing has always named the file bare: only what could steer a terminal is escaped.
        trace({}, std::to_string(number++) + " / Name: " + talvex::text::escaped(entry.file));
        trace({}, talvex::file::to_string(*entry.header));
    }
}

// Once images are there again the status line is cleared of its old news.
void WindowPresenter::on(const Port&, Nanos, const updater::FolderEmpty& folder) {
    if (folder.empty) {
        resting_.status = no_firmware_files;
    } else if (resting_.status == no_firmware_files) {
        resting_.status.clear();
    }
}

void WindowPresenter::on(const Port&, Nanos, const updater::PortCount& count) {
    trace({}, "Number of serialport: " + std::to_string(count.count));
}

void WindowPresenter::on(const Port& port, Nanos, const updater::PortWaiting&) {
    rows_.waiting(port);
}

// The lines a device leaves stay up until another device is plugged.
void WindowPresenter::on(const Port& port, Nanos, const updater::PortGone&) {
    rows_.gone(port);
    if (const auto found = devices_.find(port); found != devices_.end()) {
        resting_ = std::move(found->second);
        devices_.erase(found);
    }
}

void WindowPresenter::rows_calls(std::vector<PageCall>& calls) {
    const auto& wanted = rows_.rows();
    const bool bench = wanted.size() >= 2;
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
    send_if_changed<ShowNotices>(calls, notices_text(), shown_.notices);
    rows_calls(calls);
    // The single view's lines are hidden behind the rows: they are brought up to date once
    // they show again.
    if (rows_shown_) return calls;
    const SingleLines& wanted = standing();
    auto& shown = shown_.single;
    send_if_changed<ShowModel>(calls, wanted.model, shown.model);
    send_if_changed<ShowVersion>(calls, wanted.version, shown.version);
    send_if_changed<ShowStatus>(calls, wanted.status, shown.status);
    if (wanted.progress != shown.progress) {
        shown.progress = wanted.progress;
        calls.push_back(ShowProgress{wanted.progress});
    }
    return calls;
}

// The console trace says what is off too, as each notice comes.
void WindowPresenter::on(const Port&, Nanos, const updater::RecordsOff& off) {
    notice(updater::Notice::Records, updater::record::records_off(off.why));
    trace_.push_back(updater::record::records_off(off.why));
}

void WindowPresenter::on(const Port&, Nanos, const updater::RecordsElsewhere& elsewhere) {
    notice(updater::Notice::Records,
           updater::record::records_elsewhere(elsewhere.path, elsewhere.why));
    trace_.push_back(updater::record::records_elsewhere(elsewhere.path, elsewhere.why));
}

void WindowPresenter::on(const Port&, Nanos, const updater::LabelsOff& off) {
    notice(updater::Notice::Labels, updater::labels_off(off.why));
    trace_.push_back(updater::labels_off(off.why));
}

}  // namespace gui::presenter

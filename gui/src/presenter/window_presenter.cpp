#include "presenter/window_presenter.hpp"

#include <type_traits>
#include <utility>

#include "talvex/file.hpp"
#include "updater/fact_words.hpp"
#include "updater/quoted_path.hpp"
#include "updater/time_estimate.hpp"

namespace gui::presenter {
namespace {

constexpr const char* no_firmware_files = "No firmware files";
constexpr std::int64_t complete_thousandths = 100000;

std::int64_t thousandths(std::uint16_t index, std::uint16_t count) {
    return count == 0 ? 0 : std::int64_t{index} * complete_thousandths / count;
}

// The endings the page's status line shows; the others go to the console trace only, and the
// status keeps its last text, as it always has.
bool on_status_line(updater::Ending ending) {
    using updater::Ending;
    return updater::is_complete(ending) || ending == Ending::ApplicationMode ||
           ending == Ending::NoImageForModel;
}

template <class Text>
void send_if_changed(std::vector<PageCall>& calls, const std::string& wanted, std::string& shown) {
    if (wanted == shown) return;
    shown = wanted;
    calls.push_back(Text{wanted});
}

}  // namespace

void WindowPresenter::take(const updater::ServiceEvent& event) {
    take_fact(event.port, event.at, event.fact);
    wanted_.rows = rows_.rows();
}

std::vector<std::string> WindowPresenter::take_trace() { return std::exchange(trace_, {}); }

void WindowPresenter::end_trace() { runs_.end_all(trace_); }

void WindowPresenter::trace(const std::string& port, std::string line) {
    runs_.line(port, std::move(line), trace_);
}

void WindowPresenter::status(const std::string& port, std::string text) {
    rows_.status(port, text);
    wanted_.status = std::move(text);
}

void WindowPresenter::progress(const std::string& port, std::int64_t value) {
    rows_.progress(port, static_cast<double>(value) / 1000.0);
    wanted_.progress = value;
}

void WindowPresenter::opening(const std::string& port, const updater::Opening& opening) {
    services_[port] = Service{};
    rows_.opening(port, opening);
    trace(port, "Connect to : " + port);
    status(port, "Connect to " + port);
}

void WindowPresenter::asked(const std::string& port, talvex::clock::Nanos at,
                            const updater::Asked& asked) {
    auto& service = services_[port];
    const auto due = service.pace.asked(at);
    // The time text goes before the progress, and says nothing while the device is at block 0.
    if (due.time && asked.index != 0 && asked.of != 0) {
        status(port, updater::time_text(service.pace.elapsed_ms(at), asked.index, asked.of));
    }
    if (due.progress) progress(port, thousandths(asked.index, asked.of));
}

void WindowPresenter::ended(const std::string& port, updater::Ending ending) {
    rows_.ended(port, ending);
    services_.erase(port);
    const std::string text(updater::ending_text(ending));
    if (on_status_line(ending)) {
        wanted_.status = text;
    } else {
        trace(port, text);
    }
    if (ending == updater::Ending::Completed) wanted_.progress = complete_thousandths;
    runs_.end_run(port, trace_);
}

void WindowPresenter::catalogue_read(const updater::CatalogueRead& read) {
    if (read.executable) trace({}, updater::quoted_path(*read.executable));
    if (!read.folder.empty()) {
        trace({}, updater::quoted_path(read.folder) +
                      " is Exists : " + (read.folder_exists ? "true" : "false"));
    }
    std::size_t number = 0;
    for (const auto& entry : read.images) {
        if (!entry.header) continue;
        trace({}, std::to_string(number++) + " / Name: " + updater::quoted_path(entry.file));
        trace({}, talvex::file::to_string(*entry.header));
    }
}

void WindowPresenter::take_fact(const std::string& port, talvex::clock::Nanos at,
                                const updater::Fact& fact) {
    using namespace updater;
    std::visit(
        [&](const auto& f) {
            using F = std::decay_t<decltype(f)>;
            if constexpr (std::is_same_v<F, Opening>) {
                opening(port, f);
            } else if constexpr (std::is_same_v<F, Connected>) {
                trace(port, "Connected");
            } else if constexpr (std::is_same_v<F, InformationReceived>) {
                trace(port, information_text(f.information));
            } else if constexpr (std::is_same_v<F, Identified>) {
                services_[port].device_version = f.device_version;
                rows_.model(port, model_text(f));
                wanted_.model = model_text(f);
            } else if constexpr (std::is_same_v<F, ImageChosen>) {
                auto& service = services_[port];
                service.block_count = f.block_count;
                const auto text = versions_text(service.device_version, f.version);
                rows_.versions(port, text);
                wanted_.version = text;
            } else if constexpr (std::is_same_v<F, LocationAsked>) {
                trace(port, "Check UpdateLocation");
            } else if constexpr (std::is_same_v<F, Located>) {
                const auto count = services_[port].block_count;
                trace(port, location_text(f.location, count));
                progress(port, thousandths(f.location.index_block_next, count));
            } else if constexpr (std::is_same_v<F, LocationDone>) {
                trace(port, "Check update location");
            } else if constexpr (std::is_same_v<F, FirstBlock>) {
                services_[port].pace.first_block(at);
                trace(port, "Transfer first block");
            } else if constexpr (std::is_same_v<F, Asked>) {
                asked(port, at, f);
            } else if constexpr (std::is_same_v<F, Ended>) {
                ended(port, f.ending);
            } else if constexpr (std::is_same_v<F, CatalogueRead>) {
                catalogue_read(f);
            } else if constexpr (std::is_same_v<F, FolderEmpty>) {
                // Once images are there again the status line is cleared of its old news.
                if (f.empty) {
                    wanted_.status = no_firmware_files;
                } else if (wanted_.status == no_firmware_files) {
                    wanted_.status.clear();
                }
            } else if constexpr (std::is_same_v<F, PortCount>) {
                trace({}, "Number of serialport: " + std::to_string(f.count));
            } else if constexpr (std::is_same_v<F, PortWaiting>) {
                rows_.waiting(port);
            } else if constexpr (std::is_same_v<F, PortGone>) {
                rows_.gone(port);
            }
        },
        fact);
}

void WindowPresenter::rows_calls(std::vector<PageCall>& calls) {
    const bool bench = wanted_.rows.size() >= 2;
    if (!bench && !rows_shown_) return;
    auto& shown = shown_.rows;
    const auto& wanted = wanted_.rows;
    // One changed row goes alone; a new order, a new count or several changes send the table.
    bool same_ports = rows_shown_ && bench && shown.size() == wanted.size();
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; same_ports && i < wanted.size(); ++i) {
        same_ports = shown[i].port == wanted[i].port;
        if (shown[i] != wanted[i]) changed.push_back(i);
    }
    if (same_ports && changed.size() == 1) {
        calls.push_back(ShowRow{changed.front(), wanted[changed.front()]});
    } else if (!same_ports || !changed.empty()) {
        calls.push_back(ShowRows{wanted});
    }
    shown = wanted;
    rows_shown_ = bench;
}

std::vector<PageCall> WindowPresenter::take_calls() {
    std::vector<PageCall> calls;
    rows_calls(calls);
    // The single view's lines are hidden behind the rows: they are brought up to date once
    // they show again.
    if (rows_shown_) return calls;
    send_if_changed<ShowModel>(calls, wanted_.model, shown_.model);
    send_if_changed<ShowVersion>(calls, wanted_.version, shown_.version);
    send_if_changed<ShowStatus>(calls, wanted_.status, shown_.status);
    if (wanted_.progress != shown_.progress) {
        shown_.progress = wanted_.progress;
        calls.push_back(ShowProgress{wanted_.progress});
    }
    return calls;
}

}  // namespace gui::presenter

#include "presenter/terminal_presenter.hpp"

#include <cstdio>
#include <type_traits>
#include <utility>

#include "updater/fact_words.hpp"
#include "updater/time_estimate.hpp"

namespace cli::presenter {
namespace {

constexpr const char* no_firmware_files = "No firmware files";

}  // namespace

std::string percent_text(std::uint16_t index, std::uint16_t count) {
    const float percent = static_cast<float>(index) * 100.0F / static_cast<float>(count);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(percent));
    return text;
}

TerminalPresenter::TerminalPresenter(std::string first_status)
    : first_status_(std::move(first_status)) {
    view_.single = screen::SingleScreen{.model = "velkar_updater_cli",
                                        .version = "Waiting for new device.",
                                        .gauge = {},
                                        .status = first_status_,
                                        .follow_up = {}};
}

void TerminalPresenter::take(const updater::ServiceEvent& event) {
    take_fact(event.port, event.at, event.fact);
    view_.rows = rows_.rows();
}

void TerminalPresenter::say(const std::string& port, std::string text) {
    rows_.status(port, text);
    view_.single.status = std::move(text);
    view_.single.follow_up.clear();
}

void TerminalPresenter::progress(const std::string& port, double percent, std::string label) {
    rows_.progress(port, percent);
    view_.single.gauge = screen::GaugeValue{percent, std::move(label)};
}

void TerminalPresenter::opening(const std::string& port, const updater::Opening& opening) {
    services_[port] = Service{};
    rows_.opening(port, opening);
    // A new device starts from a clean screen.
    view_.single.model.clear();
    view_.single.version.clear();
    view_.single.gauge = {};
    say(port, "Connect to : " + port);
}

void TerminalPresenter::asked(const std::string& port, talvex::clock::Nanos at,
                              const updater::Asked& asked) {
    auto& service = services_[port];
    const auto due = service.pace.asked(at);
    // Nothing is shown while the device is still at block 0.
    if (asked.index == 0 || asked.of == 0) return;
    if (due.progress) {
        const float percent =
            static_cast<float>(asked.index) * 100.0F / static_cast<float>(asked.of);
        progress(port, static_cast<double>(percent), percent_text(asked.index, asked.of));
    }
    if (due.time) {
        say(port, updater::time_text(service.pace.elapsed_ms(at), asked.index, asked.of));
    }
}

void TerminalPresenter::ended(const std::string& port, updater::Ending ending) {
    rows_.ended(port, ending);
    services_.erase(port);
    view_.single.status = std::string(updater::ending_text(ending));
    // A device left alone keeps its reason on screen, above what the program waits for now.
    view_.single.follow_up = updater::is_complete(ending) ? "" : waiting_for_new_device;
}

void TerminalPresenter::folder_empty(bool empty) {
    if (empty) {
        view_.single.status = no_firmware_files;
        view_.single.follow_up = folder_.empty() ? "" : "Looked in " + folder_;
    } else if (view_.single.status == no_firmware_files) {
        view_.single.status = first_status_;
        view_.single.follow_up.clear();
    }
}

void TerminalPresenter::take_fact(const std::string& port, talvex::clock::Nanos at,
                                  const updater::Fact& fact) {
    using namespace updater;
    std::visit(
        [&](const auto& f) {
            using F = std::decay_t<decltype(f)>;
            if constexpr (std::is_same_v<F, Opening>) {
                opening(port, f);
            } else if constexpr (std::is_same_v<F, Connected>) {
                say(port, "Connected");
            } else if constexpr (std::is_same_v<F, InformationReceived>) {
                if (!f.in_transfer) return;
                say(port, information_text(f.information));
                progress(port, 100.0, "100");
            } else if constexpr (std::is_same_v<F, Identified>) {
                services_[port].device_version = f.device_version;
                rows_.model(port, model_text(f));
                view_.single.model = model_text(f);
            } else if constexpr (std::is_same_v<F, ImageChosen>) {
                auto& service = services_[port];
                service.block_count = f.block_count;
                const auto text = versions_text(service.device_version, f.version);
                rows_.versions(port, text);
                view_.single.version = text;
            } else if constexpr (std::is_same_v<F, Located>) {
                const auto count = services_[port].block_count;
                if (count == 0) return;
                const auto percent = std::uint32_t{f.location.index_block_next} * 100 / count;
                say(port, location_text(f.location, count) + " / " + std::to_string(percent));
            } else if constexpr (std::is_same_v<F, LocationDone>) {
                say(port, "Check update location");
            } else if constexpr (std::is_same_v<F, FirstBlock>) {
                services_[port].pace.first_block(at);
                say(port, "Transfer first block");
            } else if constexpr (std::is_same_v<F, Asked>) {
                asked(port, at, f);
            } else if constexpr (std::is_same_v<F, Ended>) {
                ended(port, f.ending);
            } else if constexpr (std::is_same_v<F, CatalogueRead>) {
                folder_ = f.folder;
            } else if constexpr (std::is_same_v<F, FolderEmpty>) {
                folder_empty(f.empty);
            } else if constexpr (std::is_same_v<F, PortWaiting>) {
                rows_.waiting(port);
            } else if constexpr (std::is_same_v<F, PortGone>) {
                rows_.gone(port);
            }
            // LocationAsked and PortCount show nothing on the terminal.
        },
        fact);
}

}  // namespace cli::presenter

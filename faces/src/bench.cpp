/*
 * Folds the stream of service events into the state a face draws from: one PortState per port, a
 * pace for each port in service, running tallies, and the news for a resting screen. The entry
 * point looks up the event's port and hands the fact to the overload for its type. An Opening
 * starts a port's state, later facts fill it in, and Ended closes it. In between, the overloads
 * rely on what earlier facts stored, such as the model, the block count and the last block asked
 * for.
 */
#include "faces/bench.hpp"

#include <algorithm>

#include "faces/socket_order.hpp"

namespace faces {
namespace {

using talvex::system::ModeUpdate;

bool past_block_zero(const updater::Asked& asked) { return asked.index != 0 && asked.of != 0; }

// Facts of a port that is not in service (unknown, waiting or ended) change nothing of it.
bool serving(const PortState* port) {
    return port != nullptr && port->step != Step::Ended && port->step != Step::WaitingForPlace;
}

// Marks the step as the port's latest news too. Identified, Locating and Ended are assigned
// directly instead, so `latest` keeps what it held before them.
void step_to(PortState& port, Step step) {
    port.step = step;
    port.latest = News::Step;
}

}  // namespace

// Buckets are cumulative: a value raises every bucket whose bound is at least as large. With
// bounds of 10, 20 and 30, a value of 15 would raise the last two, and 40 would raise none and
// show up in the sum and the count alone.
void observe(TransferSeconds& histogram, double seconds) {
    for (std::size_t i = 0; i < transfer_seconds_bounds.size(); ++i) {
        if (seconds <= static_cast<double>(transfer_seconds_bounds[i])) {
            ++histogram.bucket_counts[i];
        }
    }
    histogram.sum_seconds += seconds;
    ++histogram.count;
}

// An ending without a case here counts as Failed, so a new one in the enum raises its socket's
// failure streak until it is listed.
SocketVerdict socket_verdict(updater::Ending ending) {
    using updater::Ending;
    switch (ending) {
        case Ending::Completed:
        case Ending::AlreadyComplete:
            return SocketVerdict::Good;
        case Ending::ApplicationMode:
        case Ending::NoImageForModel:
        case Ending::Stopped:
            return SocketVerdict::Silent;
        default:
            return SocketVerdict::Failed;
    }
}

namespace {

void count_streak(std::map<std::string, std::uint32_t>& streaks, const std::string& socket,
                  updater::Ending ending) {
    const auto verdict = socket_verdict(ending);
    // A silent ending leaves the streak as it was: failed, stopped, failed gives 2, and a good
    // ending then brings it to 0.
    if (socket.empty() || verdict == SocketVerdict::Silent) return;
    auto& streak = streaks[socket];
    streak = verdict == SocketVerdict::Failed ? streak + 1 : 0;
}

}  // namespace

void Bench::take(const updater::ServiceEvent& event) {
    // Null when the event names no port, or one the bench does not hold. The pointer goes into
    // `ports_`, so it is good only until an overload adds, sorts or erases elements; each event
    // looks it up anew.
    PortState* port = event.port.empty() ? nullptr : find(event.port);
    std::visit([&](const auto& fact) { on(port, event, fact); }, event.fact);
}

PortState* Bench::find(const std::string& port) {
    const auto found = std::ranges::find(ports_, port, &PortState::port);
    return found == ports_.end() ? nullptr : &*found;
}

// A service begins: the port's state starts afresh (or is added), and the ports are put in order.
void Bench::on(PortState* port, const updater::ServiceEvent& event,
               const updater::Opening& opening) {
    PortState fresh{.port = event.port,
                    .socket = opening.socket,
                    .socket_label = opening.socket_label,
                    .opened_at = event.at};
    if (port != nullptr) {
        *port = std::move(fresh);
    } else {
        ports_.push_back(std::move(fresh));
    }
    // Set at each Opening and dropped at Ended or PortGone, so any port that `serving` accepts has
    // a pace and the `at()` lookups below find it.
    paces_.insert_or_assign(event.port, TransferPace(rule_.pace));
    std::ranges::stable_sort(ports_, [](const PortState& a, const PortState& b) {
        // Ports with no known socket go last. Two of them compare as equal, and the stable sort
        // keeps them in their earlier order.
        if (a.socket.empty() || b.socket.empty()) return !a.socket.empty() && b.socket.empty();
        return socket_before(a.socket, b.socket);
    });
}

void Bench::on(PortState* port, const updater::ServiceEvent&, const updater::Connected&) {
    if (serving(port)) step_to(*port, Step::Connected);
}

// The device check's answers tell nothing a face keeps; in a transfer the device's word does.
void Bench::on(PortState* port, const updater::ServiceEvent&,
               const updater::InformationReceived& received) {
    if (!serving(port) || !received.in_transfer) return;
    port->device_report = received.information.mode_update;
    port->latest = News::DeviceReport;
    // Here the bar moves to the last block asked for without waiting for the pace; a Complete
    // report leaves it where it stands.
    if (rule_.device_word_moves_bar && received.information.mode_update != ModeUpdate::Complete &&
        past_block_zero(port->last_asked)) {
        port->progress = BlockAt{port->last_asked.index, port->last_asked.of};
    }
}

void Bench::on(PortState* port, const updater::ServiceEvent&,
               const updater::Identified& identified) {
    if (!serving(port)) return;
    port->step = Step::Identified;
    port->model = identified.model;
    port->device_version = identified.device_version;
}

void Bench::on(PortState* port, const updater::ServiceEvent&, const updater::ImageChosen& image) {
    if (!serving(port)) return;
    port->image_version = image.version;
    port->block_count = image.block_count;
    // Filed under the model that Identified stored, so that fact has to come first. A later image
    // for the same model takes the earlier one's place.
    tally_.images.insert_or_assign(port->model,
                                   ImageInUse{image.version, image.sha256, image.file});
}

void Bench::on(PortState* port, const updater::ServiceEvent&, const updater::LocationAsked&) {
    if (serving(port)) port->step = Step::Locating;
}

void Bench::on(PortState* port, const updater::ServiceEvent&, const updater::Located& located) {
    if (!serving(port)) return;
    step_to(*port, Step::Located);
    // The total is the count stored by ImageChosen, which therefore has to precede this fact.
    port->located = BlockAt{located.location.index_block_next, port->block_count};
    if (rule_.located_moves_bar) port->progress = port->located;
}

void Bench::on(PortState* port, const updater::ServiceEvent&, const updater::LocationDone&) {
    if (serving(port)) step_to(*port, Step::LocationOver);
}

void Bench::on(PortState* port, const updater::ServiceEvent& event, const updater::FirstBlock&) {
    if (!serving(port)) return;
    step_to(*port, Step::Transferring);
    port->first_block_at = event.at;
    paces_.at(port->port).first_block(event.at);
}

// The program's reports fall due at its own pace; a time estimate needs the device past block 0.
void Bench::on(PortState* port, const updater::ServiceEvent& event, const updater::Asked& asked) {
    if (!serving(port)) return;
    port->last_asked = asked;
    port->resends = asked.resends;
    auto& pace = paces_.at(port->port);
    // Asking the pace also restarts an interval that was due, so it is done once per Asked. A
    // progress report that falls due at block 0 is spent even when the rule keeps it hidden.
    const auto due = pace.asked(event.at);
    const BlockAt at{asked.index, asked.of};
    if (due.progress && (rule_.block_zero_shown || past_block_zero(asked))) port->progress = at;
    if (due.time && past_block_zero(asked)) {
        port->time = TimeDue{pace.elapsed_ms(event.at), at};
        port->latest = News::Time;
    }
}

void Bench::on(PortState* port, const updater::ServiceEvent& event, const updater::Ended& ended) {
    // Has to run before the step becomes Ended, because the service is timed only while `serving`
    // still accepts the port. An ending for a port without state is tallied too, under model None
    // and an empty socket.
    count_ended(port, event, ended);
    if (!serving(port)) return;
    port->step = Step::Ended;
    port->ending = ended.ending;
    port->resends = ended.resends;
    paces_.erase(port->port);
}

void Bench::count_ended(const PortState* port, const updater::ServiceEvent& event,
                        const updater::Ended& ended) {
    const bool complete = updater::is_complete(ended.ending);
    ++(complete ? tally_.updated : tally_.not_updated);
    const auto model = port != nullptr ? port->model : talvex::system::ModelNumber::None;
    const std::string socket = port != nullptr ? port->socket : std::string();
    ++tally_.ended[EndedKey{ended.ending, model, socket}];
    count_streak(tally_.failures_in_a_row, socket, ended.ending);
    tally_.blocks_resent += ended.resends;
    tally_.last_ended = event.wall;
    if (complete && serving(port)) {
        // Counted on the event clock from the Opening, not from the first block, as seconds with
        // their fraction.
        const auto taken = std::chrono::duration<double>(event.at - port->opened_at);
        observe(tally_.completed_transfers, taken.count());
    }
}

void Bench::on(PortState*, const updater::ServiceEvent&, const updater::CatalogueRead& read) {
    folder_ = read.folder;
}

// Images found again clear the resting screen's news of an empty folder, nothing else.
void Bench::on(PortState*, const updater::ServiceEvent&, const updater::FolderEmpty& folder) {
    folder_empty_ = folder.empty;
    // This displaces the news of a device that left, and finding images again does not bring that
    // news back.
    if (folder.empty) {
        resting_ = Resting::NoImages;
    } else if (resting_ == Resting::NoImages) {
        resting_ = Resting::ImagesAgain;
    }
}

// Nothing is kept of a port count; the overload is there because `std::visit` needs one for each
// type of fact.
void Bench::on(PortState*, const updater::ServiceEvent&, const updater::PortCount&) {}

// A port still shown (served, or ended and still plugged) keeps its state.
void Bench::on(PortState* port, const updater::ServiceEvent& event, const updater::PortWaiting&) {
    if (port == nullptr) {
        // Appended without sorting: with no socket it belongs last anyway, and the next Opening
        // sorts the list again.
        ports_.push_back(PortState{.port = event.port, .step = Step::WaitingForPlace});
    }
}

// A port that leaves goes from the bench; what it showed stands until another device comes.
void Bench::on(PortState* port, const updater::ServiceEvent&, const updater::PortGone&) {
    if (port == nullptr) return;
    // Done first, since the move below may leave the port's name empty.
    paces_.erase(port->port);
    if (port->step != Step::WaitingForPlace) {
        left_ = std::move(*port);
        resting_ = Resting::LeftByDevice;
    }
    // Matched by address for the same reason: the name may already have been moved out.
    std::erase_if(ports_, [&](const PortState& state) { return &state == port; });
}

// Shares `records_` with RecordsElsewhere, so the later of the two facts stands.
void Bench::on(PortState*, const updater::ServiceEvent&, const updater::RecordsOff& off) {
    records_ = off;
}

void Bench::on(PortState*, const updater::ServiceEvent&,
               const updater::RecordsElsewhere& elsewhere) {
    records_ = elsewhere;
}

void Bench::on(PortState*, const updater::ServiceEvent&, const updater::MetricsOff& off) {
    metrics_off_ = off.why;
}

void Bench::on(PortState*, const updater::ServiceEvent&, const updater::LabelsOff& off) {
    labels_off_ = off.why;
}

// An ended port that is still listed counts neither here nor in `waiting`, so the two can add up
// to less than the number of ports.
std::size_t in_service(const Bench& bench) {
    return static_cast<std::size_t>(
        std::ranges::count_if(bench.ports(), [](const PortState& port) { return serving(&port); }));
}

std::size_t waiting(const Bench& bench) {
    return static_cast<std::size_t>(
        std::ranges::count(bench.ports(), Step::WaitingForPlace, &PortState::step));
}

}  // namespace faces

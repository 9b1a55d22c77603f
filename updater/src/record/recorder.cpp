/*
 * Builds one record per port from the stream of service events. An Opening starts the port's entry
 * in `open_`, later facts fill it in, and Ended completes it, removes it and hands it to the sink.
 * Facts for a port with no open entry are dropped, so Opening has to come first.
 */
#include "updater/recorder.hpp"

#include <type_traits>
#include <variant>

namespace updater::record {

void Recorder::take(const ServiceEvent& event) {
    if (const auto* opening = std::get_if<Opening>(&event.fact)) {
        // Assigning a fresh Open wipes whatever an unfinished service on the same port left, so
        // its model or image cannot show up in the new record.
        Open& open = open_[event.port] = Open{};
        open.opened_at = event.at;
        open.record.started = event.wall;
        open.record.port = event.port;
        open.record.socket = opening->socket;
        open.record.socket_label = opening->socket_label;
        open.record.usb_serial = opening->usb_serial;
        open.record.usb_vendor = opening->usb_vendor;
        open.record.usb_product = opening->usb_product;
        return;
    }
    const auto found = open_.find(event.port);
    if (found == open_.end()) return;
    ServiceRecord& record = found->second.record;
    std::visit(
        [&](const auto& fact) {
            using FactType = std::decay_t<decltype(fact)>;
            // A fact with no branch here, such as Connected, leaves the record as it is.
            if constexpr (std::is_same_v<FactType, Identified>) {
                record.model = talvex::system::to_string(fact.model);
                record.device_version = talvex::system::to_dotted_string(fact.device_version);
            } else if constexpr (std::is_same_v<FactType, ImageChosen>) {
                record.image_file = fact.file;
                record.image_version = talvex::system::to_dotted_string(fact.version);
                record.image_sha256 = fact.sha256;
            } else if constexpr (std::is_same_v<FactType, Ended>) {
                record.ended = event.wall;
                // Measured between the two `at` stamps, not the wall times, so setting the wall
                // clock mid-service does not distort it. 12,345 whole ms become 12.345 s.
                record.seconds = static_cast<double>(talvex::clock::whole_millis(
                                     event.at - found->second.opened_at)) /
                                 1000.0;
                record.outcome = ending_text(fact.ending);
                record.ending = ending_name(fact.ending);
                record.completed = is_complete(fact.ending);
                record.resends = fact.resends;
            }
        },
        event.fact);
    if (!std::holds_alternative<Ended>(event.fact)) return;
    // `record` refers into the map entry, so it is moved out before the erase destroys that entry.
    const ServiceRecord done = std::move(record);
    open_.erase(found);
    if (sink_) sink_(done);
}

}  // namespace updater::record

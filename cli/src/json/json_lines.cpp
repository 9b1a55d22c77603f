/*
 * Words each service event as a JSON line and gathers the lines in `text_` until `take_text` hands
 * them over. `take` picks the line by the type of the fact, then gives the same event to
 * `recorder_`, whose callback adds the record line to the same text. `progress_at_` holds the time
 * of each port's last progress line, which is what thins out progress. Order matters throughout: a
 * reader gets the lines as they were appended.
 */
#include "json/json_lines.hpp"

#include <type_traits>
#include <variant>

#include "faces/block_shown.hpp"
#include "faces/notices.hpp"
#include "faces/rules.hpp"
#include "json/json_object.hpp"
#include "talvex/text_escape.hpp"

namespace cli::json {
namespace {

using updater::ServiceEvent;

// Starts the object that `take` completes for its kind of fact. The time comes from the event's
// wall clock, while the pacing of progress uses `event.at`. An event without a port has no "port"
// key at all, where `text` alone would write null.
JsonObject event_object(const char* name, const ServiceEvent& event) {
    JsonObject object;
    object.text("event", name).text("time", updater::record::iso8601_utc(event.wall));
    if (!event.port.empty()) object.text("port", event.port);
    return object;
}

// Gives a JSON array, "[]" for no images. An image without a header keeps its "file" but has no
// "model" or "version" key, so a reader must allow for their absence.
std::string image_list(const std::vector<updater::CatalogueEntry>& images) {
    std::string list = "[";
    for (const auto& image : images) {
        // The list starts as "[", so a size above 1 means an entry is already there and a comma is
        // due.
        if (list.size() > 1) list += ',';
        JsonObject entry;
        entry.text("file", image.file);
        if (image.header) {
            entry.text("model", talvex::system::to_string(image.header->model_number))
                .text("version", talvex::system::to_dotted_string(image.header->version));
        }
        list += entry.str();
    }
    return list + "]";
}

}  // namespace

// The callback holds `this`, so the object must stay where it was built; the deleted copy
// operations, which also rule out moving, see to that. It reads `stamp_`, which is declared before
// `recorder_` and so is set first.
JsonLines::JsonLines(updater::record::Stamp stamp)
    : stamp_(std::move(stamp)), recorder_([this](const updater::ServiceRecord& record) {
          std::string object = updater::record::to_json_line(stamped(record, stamp_));
          // `line` adds its own newline, and one left inside the object would split the record
          // over two lines.
          object.pop_back();  // its newline
          // The record is already JSON, so it goes in with `raw`; `text` would turn it into a
          // quoted string.
          line(JsonObject()
                   .text("event", "record")
                   .text("port", record.port)
                   .raw("record", object)
                   .str());
      }) {}

// Leaves `text_` empty, so each line is handed out once.
std::string JsonLines::take_text() { return std::exchange(text_, {}); }

void JsonLines::take(const ServiceEvent& event) {
    // There is no final else: a fact of a type not named here makes no line of its own, yet still
    // reaches the recorder below.
    std::visit(
        [&](const auto& fact) {
            using Fact = std::decay_t<decltype(fact)>;
            if constexpr (std::is_same_v<Fact, updater::Opening>) {
                // Forgets the port's last progress, so the first block asked for by the device now
                // opening is shown at once.
                progress_at_.erase(event.port);
                line(event_object("port_appeared", event)
                         .text("socket", fact.socket)
                         .text("label", fact.socket_label)
                         .text("usb_serial", fact.usb_serial)
                         .text("usb_vendor", fact.usb_vendor)
                         .text("usb_product", fact.usb_product)
                         .str());
            } else if constexpr (std::is_same_v<Fact, updater::Connected>) {
                line(event_object("connected", event).str());
            } else if constexpr (std::is_same_v<Fact, updater::Identified>) {
                line(event_object("identified", event)
                         .text("model", talvex::system::to_string(fact.model))
                         .text("device_version",
                               talvex::system::to_dotted_string(fact.device_version))
                         .text("mode", talvex::system::to_string(fact.mode))
                         .str());
            } else if constexpr (std::is_same_v<Fact, updater::ImageChosen>) {
                line(event_object("image_chosen", event)
                         .text("file", fact.file)
                         .text("version", talvex::system::to_dotted_string(fact.version))
                         .text("sha256", fact.sha256)
                         .number("blocks", fact.block_count)
                         .str());
            } else if constexpr (std::is_same_v<Fact, updater::Asked>) {
                const auto last = progress_at_.find(event.port);
                // With lines allowed every 250 ms, asks at 0, 100, 249 and 250 ms give lines at 0
                // and 250. A port with no entry gets its line straight away.
                if (last != progress_at_.end() &&
                    talvex::clock::whole_millis(event.at - last->second) < progress_interval_ms) {
                    // Leaves only the visitor, not `take`: the recorder still sees every ask,
                    // including those that make no line.
                    return;
                }
                // Set only when a line is written. Setting it on dropped asks too would let a
                // device that asks often push its next line back without end.
                progress_at_[event.port] = event.at;
                // The percent goes in with `raw`, so it stands as a JSON number and not as a
                // string.
                line(event_object("progress", event)
                         .number("block", faces::block_shown(fact.index, fact.of))
                         .number("of", fact.of)
                         .raw("percent", faces::percent_text(faces::percent_of(
                                             faces::BlockAt{fact.index, fact.of})))
                         .str());
            } else if constexpr (std::is_same_v<Fact, updater::Ended>) {
                // The next service on this port starts with no wait carried over from this one.
                progress_at_.erase(event.port);
                line(event_object("ended", event)
                         .text("ending", updater::ending_name(fact.ending))
                         .text("outcome", updater::ending_text(fact.ending))
                         .flag("completed", updater::is_complete(fact.ending))
                         .number("resends", fact.resends)
                         .str());
            } else if constexpr (std::is_same_v<Fact, updater::CatalogueRead>) {
                line(event_object("catalogue_read", event)
                         .text("folder", fact.folder)
                         .flag("folder_exists", fact.folder_exists)
                         .raw("images", image_list(fact.images))
                         .str());
            } else if constexpr (std::is_same_v<Fact, updater::FolderEmpty>) {
                line(event_object("folder_empty", event).flag("empty", fact.empty).str());
            } else if constexpr (std::is_same_v<Fact, updater::PortWaiting>) {
                line(event_object("port_waiting", event).str());
            } else if constexpr (std::is_same_v<Fact, updater::PortGone>) {
                line(event_object("port_gone", event).str());
            } else if constexpr (std::is_same_v<Fact, updater::RecordsOff>) {
                // "why" carries the bare reason and "text" the full sentence made from it; the
                // three kinds below follow the same pattern.
                line(event_object("records_off", event)
                         .text("why", fact.why)
                         .text("text", updater::record::records_off(fact.why))
                         .str());
            } else if constexpr (std::is_same_v<Fact, updater::RecordsElsewhere>) {
                line(event_object("records_elsewhere", event)
                         .text("path", fact.path)
                         .text("why", fact.why)
                         .text("text", updater::record::records_elsewhere(fact.path, fact.why))
                         .str());
            } else if constexpr (std::is_same_v<Fact, updater::MetricsOff>) {
                line(event_object("metrics_off", event)
                         .text("why", fact.why)
                         .text("text", faces::metrics_off(fact.why))
                         .str());
            } else if constexpr (std::is_same_v<Fact, updater::LabelsOff>) {
                line(event_object("labels_off", event)
                         .text("why", fact.why)
                         .text("text", faces::labels_off(fact.why))
                         .str());
            }
        },
        event.fact);
    // The record folds the same facts: its line follows the service's "ended".
    recorder_.take(event);
}

}  // namespace cli::json

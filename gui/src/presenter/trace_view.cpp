/*
 * Turns service events into console lines: the fact's type picks the wording, and TraceRuns
 * decides whether the line is written or counted as a repeat. Lines about a device are kept under
 * its port and the program's own under an empty port, so one device's repeats are not broken by
 * what another says. What is due gathers in lines_ until take_lines empties it.
 */
#include "presenter/trace_view.hpp"

#include <algorithm>
#include <type_traits>

#include "faces/fact_words.hpp"
#include "faces/notices.hpp"
#include "presenter/window_endings.hpp"
#include "talvex/file.hpp"
#include "talvex/text_escape.hpp"

namespace gui::presenter {
namespace {

// Gives 0 when the bench has no such port.
std::uint16_t block_count(const faces::Bench& bench, const std::string& port) {
    const auto& ports = bench.ports();
    const auto found = std::ranges::find(ports, port, &faces::PortState::port);
    return found == ports.end() ? 0 : found->block_count;
}

}  // namespace

void TraceView::take(const updater::ServiceEvent& event, const faces::Bench& bench) {
    const std::string& port = event.port;
    // A fact whose type has no branch below leaves no line, and the code still compiles.
    std::visit(
        [&](const auto& fact) {
            using F = std::decay_t<decltype(fact)>;
            if constexpr (std::is_same_v<F, updater::Opening>) {
                line(port, faces::connecting_text(port));
            } else if constexpr (std::is_same_v<F, updater::Connected>) {
                line(port, faces::connected_text);
            } else if constexpr (std::is_same_v<F, updater::InformationReceived>) {
                line(port, faces::information_text(fact.information));
            } else if constexpr (std::is_same_v<F, updater::LocationAsked>) {
                line(port, faces::location_asked_text);
            } else if constexpr (std::is_same_v<F, updater::Located>) {
                // The image's size comes from the bench, which must already hold this event.
                line(port, faces::location_text(fact.location, block_count(bench, port)));
            } else if constexpr (std::is_same_v<F, updater::LocationDone>) {
                line(port, faces::location_over_text);
            } else if constexpr (std::is_same_v<F, updater::FirstBlock>) {
                line(port, faces::first_block_text);
            } else if constexpr (std::is_same_v<F, updater::Ended>) {
                // The endings the status line shows are not traced again.
                if (!on_status_line(fact.ending)) {
                    line(port, std::string(updater::ending_text(fact.ending)));
                }
                // Comes after the ending's own line, so that line still belongs to the run.
                // Dropping the run lets the next service on this port write its first line even if
                // it equals the last one here.
                runs_.end_run(port, lines_);
            } else if constexpr (std::is_same_v<F, updater::CatalogueRead>) {
                catalogue(fact);
            } else if constexpr (std::is_same_v<F, updater::PortCount>) {
                line({}, "Number of serialport: " + std::to_string(fact.count));
            } else if constexpr (std::is_same_v<F, updater::RecordsOff> ||
                                 std::is_same_v<F, updater::RecordsElsewhere> ||
                                 std::is_same_v<F, updater::MetricsOff> ||
                                 std::is_same_v<F, updater::LabelsOff>) {
                // The result is used unchecked, so notice_of must give a notice for each of these
                // four types.
                line({}, faces::notice_of(fact)->text);
            }
        },
        event.fact);
}

void TraceView::catalogue(const updater::CatalogueRead& read) {
    if (read.executable) line({}, talvex::text::quoted(*read.executable));
    if (!read.folder.empty()) {
        line({}, talvex::text::quoted(read.folder) +
                     " is Exists : " + (read.folder_exists ? "true" : "false"));
    }
    // Counts listed images only: if the second of three has no header, the others are numbered 0
    // and 1.
    std::size_t number = 0;
    for (const auto& entry : read.images) {
        if (!entry.header) continue;
        // The listing has always named the file bare: only what could steer a terminal is escaped.
        line({}, std::to_string(number++) + " / Name: " + talvex::text::escaped(entry.file));
        line({}, talvex::file::to_string(*entry.header));
    }
}

}  // namespace gui::presenter

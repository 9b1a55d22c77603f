/*
 * Builds the descriptions of the terminal and the window program, and works out progress values in
 * the form each one takes. Each face is made on the first call of its accessor and shared as a
 * constant from then on. Building starts from a face that routes no note anywhere, and with_routes
 * then switches on the listed ones.
 */
#include "face.hpp"

#include <cstdio>
#include <initializer_list>
#include <utility>

namespace updater {
namespace {

// With these two values a listed note goes either to the status or to the trace, not to both.
constexpr Route status{.status = true, .trace = false};
constexpr Route trace{.status = false, .trace = true};

// Works on its own copy of the face and uses the note's number as the index. A note that is not
// listed keeps the default route, with both flags false, so it goes nowhere; if a note were listed
// twice, the later entry would hold.
Face with_routes(Face face, std::initializer_list<std::pair<Note, Route>> routes) {
    for (const auto& [note, route] : routes) face.routes[static_cast<std::size_t>(note)] = route;
    return face;
}

// The terminal sends every note it lists to the status and traces nothing. Notes such as PortCount
// or CatalogueEntry are left out and stay silent here.
Face make_terminal_face() {
    // An interval of 70 means that a report is due once 71 ms have passed. The fixed progress
    // value is a string because this face's form is PercentText.
    Face face{
        .progress_form = ProgressForm::PercentText,
        .progress_interval_ms = 70,
        .time_interval_ms = 70,
        .time_before_progress = false,
        .progress_needs_moved_block = true,
        .progress_after_location = false,
        .progress_on_information = Progress{std::string("100")},
        .progress_on_complete = std::nullopt,
        .complete_ends_cycle = true,
    };
    return with_routes(face, {
                                 {Note::NoFirmwareFiles, status},
                                 {Note::FirmwareFilesFound, status},
                                 {Note::ConnectAttempt, status},
                                 {Note::Connected, status},
                                 {Note::FailedToConnect, status},
                                 {Note::NoFirmwareForModel, status},
                                 {Note::ReconnectBootloader, status},
                                 {Note::UpdateComplete, status},
                                 {Note::WaitingForNewDevice, status},
                                 {Note::LocationWithPercent, status},
                                 {Note::CheckLocationDone, status},
                                 {Note::FirstBlock, status},
                                 {Note::TimeText, status},
                                 {Note::InformationInTransfer, status},
                                 {Note::DeviceDisconnected, status},
                             });
}

Face make_window_face() {
    // 100000 thousandths of a percent is 100 %. It is written as std::int64_t so that the variant
    // holds the same alternative that progress_value gives for this form.
    Face face{
        .progress_form = ProgressForm::Thousandths,
        .progress_interval_ms = 182,
        .time_interval_ms = 1000,
        .time_before_progress = true,
        .progress_needs_moved_block = false,
        .progress_after_location = true,
        .progress_on_information = std::nullopt,
        .progress_on_complete = Progress{std::int64_t{100000}},
        .complete_ends_cycle = false,
    };
    // A connection attempt has two notes here: the long text is traced and the short one is shown.
    // The location is traced with the block count alone, and WaitingForNewDevice is not listed, so
    // it goes nowhere.
    return with_routes(face, {
                                 {Note::ExecutablePath, trace},
                                 {Note::FirmwareFolder, trace},
                                 {Note::CatalogueEntry, trace},
                                 {Note::CatalogueHeader, trace},
                                 {Note::NoFirmwareFiles, status},
                                 {Note::FirmwareFilesFound, status},
                                 {Note::PortCount, trace},
                                 {Note::ConnectAttempt, trace},
                                 {Note::ConnectAttemptShort, status},
                                 {Note::Connected, trace},
                                 {Note::FailedToConnect, trace},
                                 {Note::InformationInCheck, trace},
                                 {Note::NoFirmwareForModel, status},
                                 {Note::ReconnectBootloader, status},
                                 {Note::UpdateComplete, status},
                                 {Note::LocationWithCount, trace},
                                 {Note::CheckLocationAsked, trace},
                                 {Note::CheckLocationDone, trace},
                                 {Note::FirstBlock, trace},
                                 {Note::TimeText, status},
                                 {Note::InformationInTransfer, trace},
                                 // A trace line only: the page keeps the calls it always had.
                                 {Note::DeviceDisconnected, trace},
                             });
}

}  // namespace

const Face& terminal_face() {
    // A local static is initialised once, even when several threads make the first call together,
    // and the returned reference stays good until the program ends.
    static const Face face = make_terminal_face();
    return face;
}

const Face& window_face() {
    static const Face face = make_window_face();
    return face;
}

// The block count must be above zero, since both forms divide by it. The face decides which
// alternative of Progress comes back.
Progress progress_value(const Face& face, std::uint16_t index, std::uint16_t block_count) {
    if (face.progress_form == ProgressForm::Thousandths) {
        // The index is widened before the multiplication: 65535 * 100000 is 6553500000, too large
        // for 32 bits. The division cuts off the rest, so block 2 of 3 gives 66666.
        return std::int64_t{index} * 100000 / block_count;
    }
    // The terminal's percentage is worked out in single precision, as its users have always seen
    // it.
    const float percent = static_cast<float>(index) * 100.0F / static_cast<float>(block_count);
    // The longest result, for index 65535 with a count of 1, is "6553500.00", which fits with room
    // to spare. Unlike the integer form this one rounds: block 2 of 3 gives "66.67".
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(percent));
    return std::string(text);
}

}  // namespace updater

/*
 * Words a transfer's steps through the Voice and decides, from the face's settings, when progress
 * and time go out. Each method returns false as soon as a report is refused, and skips the reports
 * after it. first_block() starts the clocks that asked() measures its intervals by.
 */
#include "transfer_reports.hpp"

#include "updater/time_estimate.hpp"

namespace updater {

TransferReports::TransferReports(Voice& voice, const talvex::clock::Source& clock,
                                 std::uint16_t block_count)
    : voice_(voice),
      face_(voice.face()),
      block_count_(block_count),
      since_first_block_(clock),
      since_progress_(clock),
      since_time_(clock) {}

bool TransferReports::location_asked() {
    return voice_.say(Note::CheckLocationAsked, "Check UpdateLocation");
}

bool TransferReports::located(std::uint16_t index, const std::string& text) {
    // Whole percent, rounded down: block 50 of 300 gives 5000 / 300 = 16. block_count_ must not be
    // zero.
    const auto percent = std::to_string(std::uint32_t{index} * 100 / block_count_);
    if (!voice_.say(Note::LocationWithPercent, text + " / " + percent)) return false;
    if (!voice_.say(Note::LocationWithCount, text)) return false;
    return !face_.progress_after_location ||
           voice_.progress(progress_value(face_, index, block_count_));
}

bool TransferReports::location_done() {
    return voice_.say(Note::CheckLocationDone, "Check update location");
}

bool TransferReports::first_block() {
    if (!voice_.say(Note::FirstBlock, "Transfer first block")) return false;
    // The watches have run since construction; restarting them keeps the location check out of the
    // estimate and the intervals.
    since_first_block_.restart();
    since_progress_.restart();
    since_time_.restart();
    return true;
}

bool TransferReports::asked(std::uint16_t index) {
    // A report that is not due counts as delivered, so the second one is still tried.
    return face_.time_before_progress ? report_time(index) && report_progress(index)
                                      : report_progress(index) && report_time(index);
}

bool TransferReports::report_time(std::uint16_t index) {
    if (!since_time_.over(face_.time_interval_ms)) return true;
    // Restarted even when block 0 leaves nothing to say, so the next time text waits another full
    // interval. The text itself uses the time since the first block.
    since_time_.restart();
    return index == 0 || voice_.say(Note::TimeText, time_text(since_first_block_.elapsed_ms(),
                                                              index, block_count_));
}

bool TransferReports::report_progress(std::uint16_t index) {
    if (!since_progress_.over(face_.progress_interval_ms)) return true;
    since_progress_.restart();
    // For a face that wants a moved block, index 0 passes as delivered without a progress call.
    return (face_.progress_needs_moved_block && index == 0) ||
           voice_.progress(progress_value(face_, index, block_count_));
}

bool TransferReports::information(const std::string& text) {
    return voice_.say(Note::InformationInTransfer, text) &&
           (!face_.progress_on_information || voice_.progress(*face_.progress_on_information));
}

bool TransferReports::complete() {
    return voice_.say(Note::UpdateComplete, "Update Complete") &&
           (!face_.progress_on_complete || voice_.progress(*face_.progress_on_complete));
}

}  // namespace updater

/*
 * Turns the current state of a bench into one LineFigures value that can be compared and written
 * without the bench. figures_of only reads: it takes the device counts and the tally, and flattens
 * each keyed tally entry into a record of its own. Models become text on the way, and the state of
 * the records becomes a Records value.
 */
#include "metrics/line_figures.hpp"

#include "talvex/system.hpp"

namespace metrics {
namespace {

// A device that never named its model is counted under no model.
std::string model_name(talvex::system::ModelNumber model) {
    return model == talvex::system::ModelNumber::None ? std::string()
                                                      : talvex::system::to_string(model);
}

Records records_of(const faces::RecordsState& state) {
    // Records kept elsewhere are still kept.
    if (std::holds_alternative<updater::RecordsOff>(state)) return {false, "unwritable"};
    // Any state other than RecordsOff gives a default-constructed Records, so a new state that
    // should be reported needs its own case above.
    return {};
}

}  // namespace

LineFigures figures_of(const faces::Bench& bench, const std::string& program,
                       const std::string& version) {
    const faces::Tally& tally = bench.tally();
    LineFigures figures;
    figures.program = {program, version};
    figures.devices_in_service = static_cast<std::uint32_t>(faces::in_service(bench));
    figures.devices_waiting = static_cast<std::uint32_t>(faces::waiting(bench));
    figures.blocks_resent = tally.blocks_resent;
    figures.transfer_seconds = tally.completed_transfers;
    figures.records = records_of(bench.records());
    figures.last_ended = tally.last_ended;
    // The count belongs to the whole key, so one model can appear in several entries that differ
    // in ending or socket.
    for (const auto& [key, count] : tally.ended) {
        figures.ended.push_back({key.ending, model_name(key.model), key.socket, count});
    }
    for (const auto& [socket, failures] : tally.failures_in_a_row) {
        figures.streaks.push_back({socket, failures});
    }
    for (const auto& [model, image] : tally.images) {
        figures.images.push_back(
            {model_name(model), talvex::system::to_dotted_string(image.version), image.sha256});
    }
    return figures;
}

}  // namespace metrics

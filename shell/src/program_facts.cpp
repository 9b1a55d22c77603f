/*
 * Builds facts about the program itself: one function wraps a fact in an event with an empty port
 * and both clock readings, the other derives one from a place the sink was refused.
 */
#include "program_facts.hpp"

#include "talvex/clock.hpp"

namespace shell {

updater::ServiceEvent program_fact(updater::Fact fact) {
    return updater::ServiceEvent{
        .port = {},
        .at = talvex::clock::steady_now(),
        .wall = std::chrono::system_clock::now(),
        .fact = std::move(fact),
    };
}

std::optional<updater::Fact> record_place_fact(const updater::record::RecordSink& sink) {
    if (!sink.first_refused()) return std::nullopt;
    return updater::RecordsElsewhere{sink.path(), *sink.first_refused()};
}

}  // namespace shell

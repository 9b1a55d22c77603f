/*
 * Parses a list of modes with durations and answers which mode applies at a given time. parse
 * refuses the whole list when one entry is bad, and mode_at walks the steps, so nothing changes in
 * the schedule as time passes.
 */
#include "mode_schedule.hpp"

#include "numbers.hpp"
#include "talvex/system.hpp"

namespace devsim {
namespace {

// Tries the names of codes 0 to EndOfType first, then reads the text as a number.
std::optional<std::uint8_t> parse_mode(std::string_view text) {
    for (std::uint8_t code = 0;
         code <= static_cast<std::uint8_t>(talvex::system::ModeUpdate::EndOfType); ++code) {
        if (talvex::system::to_string(talvex::system::mode_update_from_u8(code)) == text)
            return code;
    }
    const auto number = command_line::parse_number<std::uint64_t>(text);
    // Checked before the cast, which would turn 256 into 0.
    if (!number || *number > 0xFF) return std::nullopt;
    return static_cast<std::uint8_t>(*number);
}

}  // namespace

ModeSchedule::ModeSchedule()
    : steps_{{.mode = static_cast<std::uint8_t>(talvex::system::ModeUpdate::Ready)}} {}

std::optional<ModeSchedule> ModeSchedule::parse(std::string_view text) {
    std::vector<Step> steps;
    const auto parts = command_line::split(text, ',');
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto fields = command_line::split(parts[i], ':');
        const bool last = i + 1 == parts.size();
        // Only the last entry may leave out its duration; if it has one, mode_at ignores it.
        if (fields.size() > 2 || (!last && fields.size() != 2)) return std::nullopt;
        const auto mode = parse_mode(fields[0]);
        if (!mode) return std::nullopt;
        Step step{.mode = *mode};
        if (fields.size() == 2) {
            const auto duration = command_line::parse_number<std::uint64_t>(fields[1]);
            // The limit is 24 hours in milliseconds.
            if (!duration || *duration > 86'400'000) return std::nullopt;
            step.duration_ms = static_cast<std::int64_t>(*duration);
        }
        steps.push_back(step);
    }
    return ModeSchedule(std::move(steps));
}

// Takes each step's duration off the elapsed time until the rest falls inside a step. With
// "Update:500,Failed:200,Ready", 600 ms leaves 100 ms after the first step, which is below 200, so
// the mode is Failed; from 700 ms on it is Ready.
std::uint8_t ModeSchedule::mode_at(std::int64_t elapsed_ms) const {
    for (std::size_t i = 0; i + 1 < steps_.size(); ++i) {
        if (elapsed_ms < steps_[i].duration_ms) return steps_[i].mode;
        elapsed_ms -= steps_[i].duration_ms;
    }
    return steps_.back().mode;
}

}  // namespace devsim

#pragma once
// Command line of velkar_devsim.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ask_plan.hpp"
#include "command_line.hpp"
#include "mode_schedule.hpp"
#include "simulator.hpp"
#include "talvex/system.hpp"

namespace devsim {

struct Options {
    std::string image_path;
    std::optional<std::string> port;            // empty: a new pseudo-terminal
    std::optional<std::uint32_t> model_number;  // empty: the image header's model
    talvex::system::Version version{};
    std::uint16_t year = 2021;
    std::uint8_t month = 1;
    std::uint8_t day = 1;
    ModeSchedule modes;
    std::vector<AskDetour> detours;
    std::uint16_t first_index = 0;
    std::int64_t flood_information_ms = 0;
    RunLimits limits;
    FaultSettings faults;
    bool expect_nothing = false;
    bool verbose = false;
};

using Parsed = command_line::Parsed<Options>;

// Arguments without the program name.
talvex::Result<Parsed> parse_options(const std::vector<std::string>& args);

extern const command_line::Program program;

}  // namespace devsim

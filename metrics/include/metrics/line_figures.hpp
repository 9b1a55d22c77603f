#pragma once
// What one bench tells the line's Prometheus: plain figures, made from the bench's state by
// `figures_of` and written out by `exposition`.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "faces/bench.hpp"
#include "updater/service_events.hpp"

namespace metrics {

// Services of one kind that have ended: one series of the counter.
struct EndedServices {
    updater::Ending ending = updater::Ending::Completed;
    std::string model;   // "VelkarDroneP5"; empty when the device never named one
    std::string socket;  // hub socket, "1-1.3"; empty when unknown
    std::uint64_t count = 0;

    bool operator==(const EndedServices&) const = default;
};

// Failures one after the other at a hub socket, reset by its next good service.
struct SocketStreak {
    std::string socket;
    std::uint32_t failures_in_a_row = 0;

    bool operator==(const SocketStreak&) const = default;
};

// The image the bench sends to one model.
struct ImageInUse {
    std::string model;
    std::string version;  // "1.4.2"
    std::string sha256;   // lower-case hexadecimal

    bool operator==(const ImageInUse&) const = default;
};

struct Records {
    bool on = true;
    std::string reason;  // why they are off, a machine word ("unwritable"); empty while on

    bool operator==(const Records&) const = default;
};

struct Program {
    std::string name;     // "velkar_updater_cli"
    std::string version;  // "0.2.0"

    bool operator==(const Program&) const = default;
};

struct LineFigures {
    Program program;
    std::vector<EndedServices> ended;
    std::vector<SocketStreak> streaks;
    std::uint32_t devices_in_service = 0;
    std::uint32_t devices_waiting = 0;
    std::uint64_t blocks_resent = 0;
    faces::TransferSeconds transfer_seconds;  // per service that ended complete
    std::vector<ImageInUse> images;
    Records records;
    std::optional<std::chrono::system_clock::time_point> last_ended;

    bool operator==(const LineFigures&) const = default;
};

// The figures of the bench as folded so far, for `program` at `version`.
LineFigures figures_of(const faces::Bench& bench, const std::string& program,
                       const std::string& version);

}  // namespace metrics

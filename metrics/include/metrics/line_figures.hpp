#pragma once
// What one bench tells the line's Prometheus: plain figures, filled from the bench's state (the
// ended services counted one by one with `count_ended`) and written out by `exposition`.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// Seconds from the first block to the device's Complete, over fixed bounds.
struct TransferSeconds {
    static constexpr std::array<double, 7> bounds = {30, 60, 120, 180, 300, 450, 600};

    // Transfers whose time is at most bounds[i] and above bounds[i - 1]; the last slot holds
    // those longer than every bound.
    std::array<std::uint64_t, bounds.size() + 1> in_bucket{};
    double sum = 0;
    std::uint64_t count = 0;

    void observe(double seconds);

    bool operator==(const TransferSeconds&) const = default;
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
    TransferSeconds transfer_seconds;
    std::vector<ImageInUse> images;
    Records records;
    std::optional<std::chrono::system_clock::time_point> last_ended;

    bool operator==(const LineFigures&) const = default;
};

// One service's end, as the figures count it.
struct EndedService {
    updater::Ending ending = updater::Ending::Completed;
    std::string model;
    std::string socket;
    std::optional<double> transfer_seconds;  // of a completed transfer
    std::chrono::system_clock::time_point at;
};

// What an ending says of the socket's line. A device in its application or of a model with no
// image, and a stop by the program, say nothing of the socket: they leave its streak as it is.
enum class SocketVerdict : std::uint8_t { Good, Failed, Silent };
SocketVerdict socket_verdict(updater::Ending ending);

// Counts one ended service into the figures: its series, its socket's streak, the transfer's
// time and the time of the last end.
void count_ended(LineFigures& figures, const EndedService& service);

}  // namespace metrics

#pragma once
// One row per port of a bench, worded, as both programs show it from two devices on.

#include <cstdint>
#include <string>

#include "faces/bench.hpp"

namespace faces {

// How a row's outcome reads at a glance: green when complete, red when the device was left in
// need of a hand, neutral while it is served or when the program stopped it.
enum class RowTone : std::uint8_t { Neutral, Complete, Failed };

// What one port's service shows.
struct DeviceRow {
    std::string port;
    std::string model{};
    std::string versions{};  // "device -> image"
    double percent = 0.0;    // how far the transfer is, 0 to 100
    std::string status{};    // the status or time text; once ended, the outcome
    bool ended = false;      // the service is over and `status` says how it ended
    std::string place{};     // what the row is called: the socket's label, the socket, or empty
    std::string socket{};    // the hub socket, for the rows' order; empty when unknown
    RowTone tone = RowTone::Neutral;

    bool operator==(const DeviceRow&) const = default;
};

// A row whose device waits for a person: it failed, or must be reconnected in its bootloader.
constexpr bool needs_hand(const DeviceRow& row) { return row.tone == RowTone::Failed; }

// A port's row, with the face's own progress and status words for a port in service. A waiting
// port says so; an ended one shows its ending, coloured by it, and complete reads 100 %.
DeviceRow device_row(const PortState& port, double percent, std::string status);

}  // namespace faces

#pragma once
// The rules a person sees the same way on every face: when the bench's rows replace the single
// device's view, how far a transfer reads, and which endings need the technician.

#include <cstddef>
#include <cstdint>
#include <string>

#include "faces/bench.hpp"
#include "faces/device_rows.hpp"
#include "updater/service_events.hpp"

namespace faces {

// From two ports on, the bench's rows stand in place of the single device's view.
constexpr bool shows_bench(std::size_t ports) { return ports >= 2; }

// How far a device at `at` is, in percent, worked out in single precision; 100 at most.
double percent_of(BlockAt at);
// "45.70": a percentage as every face writes it.
std::string percent_text(double percent);
// The same in thousandths of a percent, truncated, as the page takes it; 0 for an empty image.
std::int64_t progress_thousandths(BlockAt at);
inline constexpr std::int64_t complete_thousandths = 100000;

// A device left failed, or in need of its bootloader: a person must act on it.
constexpr bool needs_technician(updater::Ending ending) {
    return !updater::is_complete(ending) && ending != updater::Ending::Stopped;
}
// How an ending reads at a glance: complete, failed, or neutral for a service the program stopped.
RowTone tone_of(updater::Ending ending);

}  // namespace faces

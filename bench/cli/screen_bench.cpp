// What one drawing's layout costs, for the single-device screen and for a bench of 16 rows. The
// main loop draws at most about 30 times a second, so this times 30 is the layout's share of a
// core at the most.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "screen/screen_state.hpp"

namespace {

using cli::screen::ScreenState;
using cli::screen::Size;

ScreenState with_devices(int count) {
    ScreenState state;
    static_cast<cli::screen::ScreenTexts&>(state) = {"VelkarDroneP5", "21.1.5 -> 21.3.28", "37.21",
                                                     "12 sec / 30 sec / 42 sec"};
    for (int i = 0; i < count; ++i) {
        state.devices.push_back({"/dev/ttyUSB" + std::to_string(i), "VelkarDroneP5",
                                 "21.1." + std::to_string(i) + " -> 21.3.28", 6.25 * i,
                                 "12 sec / 30 sec / 42 sec", false});
    }
    return state;
}

void lay_out(benchmark::State& bench, int columns, int rows, int devices) {
    const ScreenState state = with_devices(devices);
    for (auto _ : bench) benchmark::DoNotOptimize(cli::screen::lay_out(Size{columns, rows}, state));
}

BENCHMARK_CAPTURE(lay_out, single_device_80x24, 80, 24, 1);
BENCHMARK_CAPTURE(lay_out, bench_16_devices_80x24, 80, 24, 16);
BENCHMARK_CAPTURE(lay_out, bench_16_devices_200x60, 200, 60, 16);

}  // namespace

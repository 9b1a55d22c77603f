// What one drawing's layout costs, for the single-device screen and for a bench of 16 rows. The
// main loop draws at most about 30 times a second, so this times 30 is the layout's share of a
// core at the most.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "presenter/terminal_view.hpp"

namespace {

using cli::presenter::TerminalView;
using cli::screen::Size;

TerminalView with_devices(int count) {
    TerminalView view;
    view.single = {.model = "VelkarDroneP5",
                   .version = "21.1.5 -> 21.3.28",
                   .gauge = {37.21, "37.21"},
                   .status = "12 sec / 30 sec / 42 sec",
                   .follow_up = {}};
    for (int i = 0; i < count; ++i) {
        view.rows.push_back({.port = "/dev/ttyUSB" + std::to_string(i),
                             .model = "VelkarDroneP5",
                             .versions = "21.1." + std::to_string(i) + " -> 21.3.28",
                             .percent = 6.25 * i,
                             .status = "12 sec / 30 sec / 42 sec"});
    }
    return view;
}

void lay_out(benchmark::State& bench, int columns, int rows, int devices) {
    const TerminalView view = with_devices(devices);
    for (auto _ : bench) {
        benchmark::DoNotOptimize(cli::presenter::lay_out(Size{columns, rows}, view));
    }
}

BENCHMARK_CAPTURE(lay_out, single_device_80x24, 80, 24, 1);
BENCHMARK_CAPTURE(lay_out, bench_16_devices_80x24, 80, 24, 16);
BENCHMARK_CAPTURE(lay_out, bench_16_devices_200x60, 200, 60, 16);

}  // namespace

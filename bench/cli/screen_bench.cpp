// What one drawing's layout costs, for the single-device screen and for a bench of 16 rows. The
// main loop draws at most about 30 times a second, so this times 30 is the layout's share of a
// core at the most. Beside it, what the presenter costs: folding one fact into the bench, and
// wording a bench of 16 ports into the view once per drawing.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "presenter/terminal_presenter.hpp"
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

updater::ServiceEvent event(int device, std::int64_t ms, updater::Fact fact) {
    return {
        "/dev/ttyUSB" + std::to_string(device), std::chrono::milliseconds(ms), {}, std::move(fact)};
}

// 16 ports in mid-transfer, each past its first reports.
cli::presenter::TerminalPresenter sixteen_in_transfer() {
    cli::presenter::TerminalPresenter presenter("Press any key to exit.");
    for (int i = 0; i < 16; ++i) {
        presenter.take(event(i, 0, updater::Opening{}));
        presenter.take(event(i, 0,
                             updater::Identified{talvex::system::ModelNumber::VelkarDroneP5,
                                                 {},
                                                 talvex::system::ModeUpdate::Ready}));
        presenter.take(event(i, 0, updater::ImageChosen{"firmware/p5.bin", {}, {}, 2560}));
        presenter.take(event(i, 10, updater::FirstBlock{}));
        presenter.take(event(i, 100, updater::Asked{640, 2560, 0}));
    }
    return presenter;
}

void fold_asked(benchmark::State& bench) {
    auto presenter = sixteen_in_transfer();
    std::int64_t ms = 100;
    for (auto _ : bench) {
        ms += 80;  // past the 70 ms pace: every fact makes its reports due
        presenter.take(event(7, ms, updater::Asked{1000, 2560, 0}));
    }
}

void word_view(benchmark::State& bench) {
    const auto presenter = sixteen_in_transfer();
    for (auto _ : bench) benchmark::DoNotOptimize(presenter.view());
}

BENCHMARK(fold_asked);
BENCHMARK(word_view);
BENCHMARK_CAPTURE(lay_out, single_device_80x24, 80, 24, 1);
BENCHMARK_CAPTURE(lay_out, bench_16_devices_80x24, 80, 24, 16);
BENCHMARK_CAPTURE(lay_out, bench_16_devices_200x60, 200, 60, 16);

}  // namespace

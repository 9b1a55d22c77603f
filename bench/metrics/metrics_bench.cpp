// The cost of the metrics file on a full bench: writing the figures of 16 sockets as text, and
// replacing the file (a new file beside it, then a rename) in a temporary folder. Written once a
// second while devices are served, the sum is the share of a core the file takes. Prints figures.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "metrics/exposition.hpp"
#include "metrics/metrics_file.hpp"

namespace {

using updater::Ending;

// 16 sockets, each with services of two models ended three ways, 16 in service and 4 waiting,
// images of 8 models, and 1,000 transfers in the histogram.
metrics::LineFigures full_bench() {
    metrics::LineFigures figures;
    figures.program = {"velkar_updater_cli", "0.2.0"};
    for (int socket = 0; socket < 16; ++socket) {
        const auto name =
            "1-1." + std::to_string(socket / 4 + 1) + "." + std::to_string(socket % 4 + 1);
        for (const char* model : {"VelkarDroneP5", "VelkarRadioR2"}) {
            for (const auto ending : {Ending::Completed, Ending::TimeLimit, Ending::Disconnected}) {
                figures.ended.push_back({ending, model, name, 40});
            }
        }
        figures.streaks.push_back({name, static_cast<std::uint32_t>(socket % 3)});
    }
    for (int model = 0; model < 8; ++model) {
        figures.images.push_back({"Model" + std::to_string(model), "21.3." + std::to_string(model),
                                  std::string(64, 'c')});
    }
    for (int transfer = 0; transfer < 1000; ++transfer) {
        faces::observe(figures.transfer_seconds, 60.0 + transfer % 400);
    }
    figures.devices_in_service = 16;
    figures.devices_waiting = 4;
    figures.blocks_resent = 12345;
    figures.last_ended = std::chrono::system_clock::now();
    return figures;
}

void figures_as_text(benchmark::State& state) {
    const auto figures = full_bench();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto text = metrics::exposition(figures);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(figures_as_text);

void file_replaced(benchmark::State& state) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "metrics-bench-XXXXXX").string();
    const std::filesystem::path folder = ::mkdtemp(pattern.data());
    const metrics::MetricsFile file(folder / "velkar_updater.prom");
    const auto text = metrics::exposition(full_bench());
    for (auto _ : state) {
        if (!file.replace(text)) state.SkipWithError("the file could not be written");
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(file_replaced)->Unit(benchmark::kMicrosecond);

}  // namespace

// Writes a busy bench's figures to the metrics file named on the command line, as the programs
// do, with the devices in service given after it: for tests of the file served by node_exporter.
// Usage: write_figures FILE DEVICES_IN_SERVICE

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "metrics/exposition.hpp"
#include "metrics/metrics_file.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: write_figures FILE DEVICES_IN_SERVICE\n";
        return 2;
    }
    using updater::Ending;
    metrics::LineFigures figures;
    figures.program = {"velkar_updater_cli", "0.2.0"};
    figures.ended = {{Ending::Completed, "VelkarDroneP5", "1-1.3", 1},
                     {Ending::NoAnswer, "VelkarDroneP5", "1-1.4", 1},
                     {Ending::TimeLimit, "VelkarDroneP5", "1-1.4", 1},
                     {Ending::Disconnected, "VelkarDroneP5", "1-1.4", 1}};
    // Three failures in a row at one socket: enough for the line's alert.
    figures.streaks = {{"1-1.3", 0}, {"1-1.4", 3}};
    faces::observe(figures.transfer_seconds, 95.5);
    figures.last_ended = std::chrono::system_clock::now();
    figures.devices_in_service = static_cast<std::uint32_t>(std::stoul(argv[2]));
    figures.images = {{"VelkarDroneP5", "1.4.2", std::string(64, 'a')}};
    const auto written = metrics::MetricsFile(argv[1]).replace(metrics::exposition(figures));
    if (!written) {
        std::cerr << "write_figures: " << written.error() << "\n";
        return 1;
    }
    return 0;
}

// A bench with a hub: 1, 4, 8 and 16 velkar_devsim devices paced at 57,600 baud, each taking a
// 40,960-byte image, plugged in together. For each count, the time from the plug to the last
// "Update Complete" against one device alone, every device's byte-for-byte verdict, and the
// engine's CPU time over the same stretch. Three rounds; the medians are printed.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench_engine.hpp"

namespace bench {
namespace {

constexpr int rounds = 3;
constexpr std::size_t counts[] = {1, 4, 8, 16};

double cpu_seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// What the engine's threads spent: the whole process less this thread, which only waits for the
// reports.
double engine_cpu_seconds() {
    return cpu_seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
}

struct Run {
    double last = 0;   // seconds from the plug to the last "Update Complete"
    double first = 0;  // seconds from the plug to the first one
    double cpu = 0;    // the engine's CPU seconds over the same stretch as `last`
};

std::optional<Run> one_hub(std::size_t devices) {
    ScratchImage image(40'960);
    Devsims devsims(devices, image.file());
    if (devsims.ports.empty()) return std::nullopt;
    const auto& ports = devsims.ports;
    auto& sims = devsims.sims;
    BenchEngine engine(image, ports, PortNews::Announced, false);
    // After the engine's snapshot of the ports present, as devices plugged into a running program.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const double cpu_start = engine_cpu_seconds();
    const auto plugged = engine.plug();
    const auto endings = engine.wait_ended(ports, std::chrono::seconds(120));
    const double cpu = engine_cpu_seconds() - cpu_start;

    bool whole = true;
    std::optional<Clock::time_point> first;
    std::optional<Clock::time_point> last;
    for (std::size_t i = 0; i < devices; ++i) {
        const auto ending = endings.find(ports[i]);
        const std::string verdict = sims[i]->verdict();
        const bool completed =
            ending != endings.end() && ending->second.ending == updater::Ending::Completed;
        if (!completed || verdict.rfind("PASS", 0) != 0) {
            std::printf("  hub of %zu: %s ended \"%s\", device verdict: %s", devices,
                        ports[i].c_str(),
                        ending == endings.end()
                            ? "never"
                            : std::string(updater::ending_name(ending->second.ending)).c_str(),
                        verdict.c_str());
            whole = false;
            continue;
        }
        first = first ? std::min(*first, ending->second.at) : ending->second.at;
        last = last ? std::max(*last, ending->second.at) : ending->second.at;
    }
    if (!whole) return std::nullopt;
    const auto seconds = [&](Clock::time_point at) {
        return std::chrono::duration<double>(at - plugged).count();
    };
    return Run{seconds(*last), seconds(*first), cpu};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

bool hub_transfer() {
    std::map<std::size_t, std::vector<Run>> runs;
    for (int round = 1; round <= rounds; ++round) {
        for (const auto devices : counts) {
            const auto run = one_hub(devices);
            if (!run) {
                std::printf("hub of %zu devices: not every device got its whole image\n", devices);
                return false;
            }
            std::printf(
                "  round %d, %2zu devices: all byte for byte; first complete %.3f s, last %.3f s; "
                "engine CPU %.3f s = %.2f %% of one core\n",
                round, devices, run->first, run->last, run->cpu, 100.0 * run->cpu / run->last);
            runs[devices].push_back(*run);
        }
    }
    const auto medians = [&](std::size_t devices, double Run::*field) {
        std::vector<double> values;
        for (const auto& run : runs[devices]) values.push_back(run.*field);
        return median(values);
    };
    const double alone = medians(1, &Run::last);
    for (const auto devices : counts) {
        std::vector<double> shares;
        for (const auto& run : runs[devices]) shares.push_back(100.0 * run.cpu / run.last);
        std::printf(
            "hub, %2zu devices plugged together, 40,960 bytes each at 57,600 baud, median of %d: "
            "last \"Update Complete\" %.3f s after the plug, %.4f x one device alone (target <= "
            "1.05); engine CPU %.2f %% of one core%s\n",
            devices, rounds, medians(devices, &Run::last), medians(devices, &Run::last) / alone,
            median(shares), devices == 8 ? " (target <= 4 %)" : "");
    }
    return true;
}

}  // namespace bench

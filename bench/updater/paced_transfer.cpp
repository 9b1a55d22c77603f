// A 40,960-byte image through velkar_devsim paced at 57,600 baud: total time against the wire
// limit, and the engine's CPU time over the same stretch. Runs three times: one run varies by a
// few tenths of a percent with what else the machine does.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "bench_engine.hpp"

namespace bench {
namespace {

constexpr int runs = 3;

struct Run {
    double wall = 0;  // seconds, from the first block sent to "Update Complete"
    double cpu = 0;   // the engine's CPU seconds over the same stretch
};

std::optional<Run> one_transfer(const std::string& devsim_arguments = "") {
    ScratchImage image(40'960);
    Devsim devsim("--time-limit 60000 " + devsim_arguments, image.file());
    if (devsim.pty().empty()) return std::nullopt;
    BenchEngine engine(image, {devsim.pty()});
    const auto first = engine.wait_first_block(std::chrono::seconds(10));
    const double cpu_start = process_cpu_seconds();
    const auto ended = engine.wait_ended({devsim.pty()}, std::chrono::seconds(60));
    const double cpu = process_cpu_seconds() - cpu_start;
    const auto done = ended.find(devsim.pty());
    if (!first || done == ended.end() || done->second.ending != updater::Ending::Completed)
        return std::nullopt;
    std::printf("  device verdict: %s", devsim.verdict().c_str());
    return Run{std::chrono::duration<double>(done->second.at - *first).count(), cpu};
}

}  // namespace

bool paced_transfer() {
    const double wire = 1280.0 * (42 + 10) * 10 / 57'600;
    std::vector<Run> done;
    for (int i = 0; i < runs; ++i) {
        const auto run = one_transfer();
        if (!run) {
            std::printf("paced transfer: did not complete\n");
            return false;
        }
        std::printf("  run %d: %.3f s, ratio %.4f x; engine CPU %.2f %%\n", i + 1, run->wall,
                    run->wall / wire, 100.0 * run->cpu / run->wall);
        done.push_back(*run);
    }
    std::sort(done.begin(), done.end(), [](const Run& a, const Run& b) { return a.wall < b.wall; });
    const auto& median = done[done.size() / 2];
    std::printf(
        "paced transfer, 40,960 bytes at 57,600 baud, median of %d: %.3f s, wire limit %.3f s, "
        "ratio %.4f x (target <= 1.02)\n",
        runs, median.wall, wire, median.wall / wire);
    std::printf(
        "engine CPU during that transfer: %.3f s of %.3f s wall = %.2f %% (target <= 5 %%)\n",
        median.cpu, median.wall, 100.0 * median.cpu / median.wall);
    // A USB serial adapter whose driver keeps FTDI's default 16 ms latency timer: what asking
    // for low latency saves, where the driver honours it.
    const auto slow = one_transfer("--latency-timer 16");
    if (!slow) {
        std::printf("paced transfer behind a 16 ms latency timer: did not complete\n");
        return false;
    }
    std::printf("paced transfer behind a 16 ms latency timer: %.3f s, ratio %.4f x\n", slow->wall,
                slow->wall / wire);
    return true;
}

}  // namespace bench

// A 40,960-byte image through velkar_devsim paced at 57,600 baud: total time against the wire
// limit, and the engine's CPU time over the same stretch.
#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <string>

#include "bench_engine.hpp"

namespace bench {
namespace {

double process_cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

bool paced_transfer() {
    ScratchImage image(40'960);
    FILE* devsim = popen(
        (std::string(VELKAR_DEVSIM) + " --time-limit 60000 " + image.file().string()).c_str(), "r");
    char line[256] = {};
    if (devsim == nullptr || std::fgets(line, sizeof line, devsim) == nullptr) return false;
    std::string pty(line + 4);
    pty.erase(pty.find_last_not_of('\n') + 1);

    BenchEngine engine(image, pty);
    const auto first = engine.wait_status("Transfer first block", std::chrono::seconds(10));
    const double cpu_start = process_cpu_seconds();
    const auto done = engine.wait_status("Update Complete", std::chrono::seconds(60));
    const double cpu = process_cpu_seconds() - cpu_start;
    char verdict[256] = {};
    std::fgets(verdict, sizeof verdict, devsim);
    pclose(devsim);
    if (!first || !done) {
        std::printf("paced transfer: did not complete\n");
        return false;
    }
    const double wall = std::chrono::duration<double>(*done - *first).count();
    const double wire = 1280.0 * (42 + 10) * 10 / 57'600;
    std::printf(
        "paced transfer, 40,960 bytes at 57,600 baud: %.3f s, wire limit %.3f s, ratio %.4f x "
        "(target <= 1.02)\n",
        wall, wire, wall / wire);
    std::printf(
        "engine CPU during the paced transfer: %.3f s of %.3f s wall = %.2f %% (target <= 5 %%)\n",
        cpu, wall, 100.0 * cpu / wall);
    std::printf("device verdict: %s", verdict);
    return true;
}

}  // namespace bench

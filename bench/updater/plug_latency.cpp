// From a port appearing to the first block on its line: woken by a hot-plug event (as udev's),
// and found by the 100 ms poll kept for machines without a udev daemon. The device is
// velkar_devsim paced at 57,600 baud, so the two exchanges before the first block (about 9 ms on
// the wire) are included.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

#include "bench_engine.hpp"
#include "folder_copy.hpp"

namespace bench {
namespace {

constexpr int trials = 15;

bool measure(PortNews news, const char* how, bool copying = false) {
    std::vector<double> delays;
    ScratchImage image(512);
    std::optional<FolderCopy> copy;
    // Never settling, and never past the largest image, so it is looked at for the whole run.
    if (copying)
        copy.emplace(image.root / "firmware" / "copy.bin", std::vector<char>(1'048'575, 'x'));
    for (int i = 0; i < trials; ++i) {
        Devsim devsim("--time-limit 10000", image.file());
        if (devsim.pty().empty()) return false;
        BenchEngine engine(image, {devsim.pty()}, news, false);
        // Plugged at a different moment of the poll's 100 ms rhythm each time.
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + i * 37 % 100));
        const auto plugged = engine.plug();
        const auto first = engine.wait_first_block(std::chrono::seconds(10));
        if (!first) {
            std::printf("plug to first block (%s): no first block\n", how);
            return false;
        }
        delays.push_back(std::chrono::duration<double, std::milli>(*first - plugged).count());
        engine.wait_ended({devsim.pty()}, std::chrono::seconds(10));
    }
    std::sort(delays.begin(), delays.end());
    std::printf("plug to first block, %s, %d plugs: median %.1f ms, min %.1f ms, max %.1f ms%s\n",
                how, trials, delays[delays.size() / 2], delays.front(), delays.back(),
                news == PortNews::Announced ? " (target: median <= 40 ms)" : "");
    return true;
}

}  // namespace

bool plug_to_first_block() {
    return measure(PortNews::Announced, "woken by a hot-plug event") &&
           measure(PortNews::Announced, "woken by a hot-plug event, during a copy into the folder",
                   true) &&
           measure(PortNews::Polled, "found by the 100 ms poll");
}

}  // namespace bench

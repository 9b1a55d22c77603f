// A face that takes 200 ms over each batch of events must not slow the line: 8 paced devices
// (40,960 bytes at 57,600 baud) plugged together, from the plug to the last end, taken by a
// consumer that lags after every batch against one that does not.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench_engine.hpp"

namespace bench {
namespace {

constexpr std::size_t devices = 8;

std::optional<double> eight_devices(std::chrono::milliseconds lag) {
    ScratchImage image(40'960);
    Devsims sims(devices, image.file());
    if (sims.ports.empty()) return std::nullopt;
    const auto& ports = sims.ports;
    BenchEngine engine(image, ports, PortNews::Announced, false);
    engine.lag_per_batch(lag);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto plugged = engine.plug();
    const auto endings = engine.wait_ended(ports, std::chrono::seconds(120));
    // The line's own end: the device's verdict, whatever the face saw and when.
    if (!sims.all_passed()) return std::nullopt;
    const auto last =
        std::ranges::max_element(endings, {}, [](const auto& ending) { return ending.second.at; });
    if (endings.size() != devices) return std::nullopt;
    return std::chrono::duration<double>(last->second.at - plugged).count();
}

}  // namespace

bool slow_face() {
    const auto fast = eight_devices(std::chrono::milliseconds(0));
    const auto slow = eight_devices(std::chrono::milliseconds(200));
    if (!fast || !slow) {
        std::printf("slow face: not every device got its whole image\n");
        return false;
    }
    std::printf(
        "8 paced devices, plug to the last end as the face saw it: fast face %.3f s, a face "
        "sleeping 200 ms per batch %.3f s = %.4f x (target <= 1.02)\n",
        *fast, *slow, *slow / *fast);
    return true;
}

}  // namespace bench

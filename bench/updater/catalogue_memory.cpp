// Memory of the shared catalogue, and the stop: the engine's resident memory idle, with one device
// and with 16 in mid-transfer from a folder of 30 images of 1,048,575 bytes (31.5 MB); then with
// 3,000 files of 40 KB and 8 devices, and once their services have ended. Each bench of devices
// is stopped while its transfers run: the time from stop() to run's return.
#include <malloc.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_engine.hpp"

namespace bench {
namespace {

struct Served {
    long resident = 0;        // KiB, once every device had its first block
    double stop_ms = 0;       // from stop() to run's return
    long after_resident = 0;  // KiB, once the engine had stopped and its services were joined
};

// Plugs `devices` simulated devices into an engine on `folder`, waits for each first block.
std::optional<Served> serve(const ScratchImage& image, const std::string& folder,
                            std::size_t devices) {
    Devsims sims(devices, image.file());
    if (sims.ports.empty()) return std::nullopt;
    const auto& ports = sims.ports;
    Served served;
    {
        BenchEngine engine(image, ports, PortNews::Announced, false, folder);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        engine.plug();
        for (std::size_t i = 0; i < devices; ++i) {
            if (!engine.wait_first_block(std::chrono::seconds(60))) {
                std::printf("catalogue memory: %zu of %zu devices began\n", i, devices);
                return std::nullopt;
            }
        }
        served.resident = resident_kib();
        const auto asked = Clock::now();
        served.stop_ms = std::chrono::duration<double, std::milli>(engine.stop() - asked).count();
        engine.wait_ended(ports, std::chrono::seconds(5));
    }
    malloc_trim(0);
    served.after_resident = resident_kib();
    return served;
}

long idle_resident(const ScratchImage& image, const std::string& folder) {
    BenchEngine engine(image, {}, PortNews::Announced, false, folder);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    malloc_trim(0);
    return resident_kib();
}

std::string fill_folder(const ScratchImage& image, const char* name, std::size_t files,
                        std::size_t size) {
    const auto folder = image.root / name;
    std::filesystem::create_directory(folder);
    for (std::size_t i = 0; i < files; ++i) {
        write_image(folder / ("p5-" + std::to_string(i) + ".bin"), size,
                    static_cast<std::uint8_t>(i));
    }
    // Settled before the engine reads it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    return folder.string();
}

}  // namespace

bool catalogue_memory() {
    ScratchImage image(40'960);
    const auto large = fill_folder(image, "large", 30, 1'048'575);
    const long idle = idle_resident(image, large);
    const auto one = serve(image, large, 1);
    const auto sixteen = serve(image, large, 16);
    if (!one || !sixteen) return false;
    std::printf(
        "memory, 30 images of 1,048,575 bytes: idle %ld KiB, 1 device %ld KiB, 16 devices %ld "
        "KiB = %.3f x one device (target <= 1.2); after the stop %ld KiB\n",
        idle, one->resident, sixteen->resident,
        static_cast<double>(sixteen->resident) / static_cast<double>(one->resident),
        sixteen->after_resident);
    std::printf("stop with 1 transfer running: %.2f ms; with 16: %.2f ms (target <= 100 ms)\n",
                one->stop_ms, sixteen->stop_ms);

    const auto many = fill_folder(image, "many", 3'000, 40'960);
    const long many_idle = idle_resident(image, many);
    const auto eight = serve(image, many, 8);
    if (!eight) return false;
    std::printf(
        "memory, 3,000 files of 40 KB: idle %ld KiB, 8 devices %ld KiB, after they ended %ld KiB "
        "(was 729 MB with 8 devices)\n",
        many_idle, eight->resident, eight->after_resident);
    return true;
}

}  // namespace bench

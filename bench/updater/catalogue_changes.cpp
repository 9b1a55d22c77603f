// What a change in the firmware folder costs while devices are served: a folder of one 1 MB image
// for each of 44 models, 16 devices plugged one after another with another model's image replaced
// before each plug (the engine's resident memory idle, at its peak, and once every service has
// ended); then the engine's CPU while a 1 MB image is copied in at 4 KiB every 50 ms, and, during
// that copy, the time from a plug to the first block and from stop() to run's return.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "bench_engine.hpp"
#include "folder_copy.hpp"

namespace bench {
namespace {

using talvex::system::ModelNumber;
constexpr std::size_t model_count = 44;
constexpr std::size_t image_size = 1'048'575;
constexpr std::size_t device_count = 16;

// The first `count` models of the table, None left out, found by their codes.
std::vector<ModelNumber> known_models(std::size_t count) {
    std::vector<ModelNumber> models;
    for (std::uint32_t code = 1; code <= 0x000F'FFFF && models.size() < count; ++code) {
        if (const auto model = talvex::system::model_number_from_u32(code))
            models.push_back(*model);
    }
    return models;
}

std::nullopt_t failed(const char* what) {
    std::printf("catalogue changes: %s\n", what);
    return std::nullopt;
}

std::filesystem::path image_of(const std::filesystem::path& folder, ModelNumber model) {
    return folder / (talvex::system::to_string(model) + ".bin");
}

bool is_read(const updater::ServiceEvent& event) {
    return std::holds_alternative<updater::CatalogueRead>(event.fact);
}

// A read of the folder that took `file` at version 21.3.`build`.
auto took(const std::filesystem::path& file, std::uint16_t build) {
    return [file = file.string(), build](const updater::ServiceEvent& event) {
        const auto* read = std::get_if<updater::CatalogueRead>(&event.fact);
        return read != nullptr && std::ranges::any_of(read->images, [&](const auto& entry) {
                   return entry.file == file && entry.header &&
                          entry.header->version.build == build;
               });
    };
}

struct Memory {
    long idle = 0;   // KiB, the catalogue read and no device plugged
    long peak = 0;   // KiB, the highest once a device had its first block
    long ended = 0;  // KiB, every device pulled and its service ended, the engine still running
};

std::optional<Memory> serve_one_after_another(const ScratchImage& scratch,
                                              const std::filesystem::path& folder,
                                              const std::vector<ModelNumber>& models) {
    Devsims sims(device_count, image_of(folder, ModelNumber::VelkarDroneP5));
    if (sims.ports.empty()) return failed("a device did not start");
    BenchEngine engine(scratch, sims.ports, PortNews::Announced, false, folder.string());
    Memory memory;
    if (!engine.wait_for(is_read, 1, std::chrono::seconds(60))) return failed("no first read");
    memory.idle = resident_kib();
    std::vector<ModelNumber> others;
    std::ranges::copy_if(models, std::back_inserter(others),
                         [](ModelNumber model) { return model != ModelNumber::VelkarDroneP5; });
    for (std::size_t plugged = 1; plugged <= device_count; ++plugged) {
        const auto replaced = image_of(folder, others[plugged % others.size()]);
        const auto build = static_cast<std::uint16_t>(100 + plugged);
        write_image(replaced, image_size, build, others[plugged % others.size()]);
        if (!engine.wait_for(took(replaced, build), 1, std::chrono::seconds(30)))
            return failed("the replaced image was never taken");
        engine.plug_first(plugged);
        if (!engine.wait_first_block(std::chrono::seconds(60)))
            return failed("a device never began");
        memory.peak = std::max(memory.peak, resident_kib());
    }
    engine.plug_first(0);
    const auto gone = [](const updater::ServiceEvent& event) {
        return std::holds_alternative<updater::PortGone>(event.fact);
    };
    if (!engine.wait_for(gone, device_count, std::chrono::seconds(30)))
        return failed("not every service ended");
    memory.ended = resident_kib();
    return memory;
}

struct DuringCopy {
    double cpu_share = 0;                // of one core, the engine idle
    std::vector<double> first_block_ms;  // plug to first block, one engine each
    std::vector<double> stop_ms;         // stop() to run's return, right after
};

std::optional<DuringCopy> measure_during_copy(const ScratchImage& scratch,
                                              const std::filesystem::path& folder) {
    constexpr int trials = 5;
    DuringCopy figures;
    const auto p5 = image_of(folder, ModelNumber::VelkarDroneP5);
    // A newer image of a model already held, so that it would be chosen once it has settled.
    const auto source = scratch.root / "newer.bin";
    write_image(source, image_size, 999, ModelNumber::VelkarDroneP6);
    std::ifstream in(source, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    {
        BenchEngine engine(scratch, {}, PortNews::Announced, false, folder.string());
        if (!engine.wait_for(is_read, 1, std::chrono::seconds(60))) return failed("no first read");
        const FolderCopy copy(folder / "copy.bin", bytes);
        // A second for the copy to be under way, then three measured.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double cpu_before = process_cpu_seconds();
        const auto wall_before = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        figures.cpu_share = (process_cpu_seconds() - cpu_before) /
                            std::chrono::duration<double>(Clock::now() - wall_before).count();
    }
    std::filesystem::remove(folder / "copy.bin");
    const FolderCopy copy(folder / "copy.bin", bytes);
    for (int i = 0; i < trials; ++i) {
        Devsim devsim("--time-limit 60000", p5);
        if (devsim.pty().empty()) return failed("the device did not start");
        BenchEngine engine(scratch, {devsim.pty()}, PortNews::Announced, false, folder.string());
        if (!engine.wait_for(is_read, 1, std::chrono::seconds(60))) return failed("no first read");
        // Plugged at a different moment of the copy's rhythm each time.
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + i * 37 % 100));
        const auto plugged = engine.plug();
        const auto first = engine.wait_first_block(std::chrono::seconds(30));
        if (!first) return failed("no first block during the copy");
        figures.first_block_ms.push_back(
            std::chrono::duration<double, std::milli>(*first - plugged).count());
        const auto asked = Clock::now();
        figures.stop_ms.push_back(
            std::chrono::duration<double, std::milli>(engine.stop() - asked).count());
    }
    return figures;
}

void print_spread(const char* what, std::vector<double> values, const char* target) {
    std::ranges::sort(values);
    std::printf("  %s: median %.1f ms, min %.1f ms, max %.1f ms (target %s)\n", what,
                values[values.size() / 2], values.front(), values.back(), target);
}

}  // namespace

bool catalogue_changes() {
    ScratchImage scratch(512);
    const auto folder = scratch.root / "models";
    std::filesystem::create_directory(folder);
    const auto models = known_models(model_count);
    for (const auto model : models) write_image(image_of(folder, model), image_size, 1, model);
    // Settled before the engine reads it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));

    const auto memory = serve_one_after_another(scratch, folder, models);
    if (!memory) return false;
    std::printf(
        "catalogue of %zu models x %zu bytes, %zu devices plugged one after another, another "
        "model's image replaced before each plug: idle %ld KiB, peak %ld KiB = %.2f x idle "
        "(target <= 1.5); every service ended %ld KiB\n",
        models.size(), image_size, device_count, memory->idle, memory->peak,
        static_cast<double>(memory->peak) / static_cast<double>(memory->idle), memory->ended);

    const auto copying = measure_during_copy(scratch, folder);
    if (!copying) return false;
    std::printf("the same folder while a 1 MB image is copied in at 4 KiB every 50 ms:\n");
    std::printf(
        "  CPU of the engine (and the copy), no device: %.1f %% of one core (target <= 10 %%)\n",
        copying->cpu_share * 100);
    print_spread("plug to first block, 5 plugs", copying->first_block_ms, "<= 150 ms");
    print_spread("stop() to run's return", copying->stop_ms, "<= 100 ms");
    return true;
}

}  // namespace bench

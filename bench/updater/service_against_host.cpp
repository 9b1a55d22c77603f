// One paced device served in turns, on the same kind of line, by a minimal host (it sends each
// block the moment the device asks for it, and does nothing else) and by one port's service of
// the engine, its facts queued and taken by a trivial consumer: the service's transfer time
// against the host's, and the CPU the service and its queue cost.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

#include "bench_engine.hpp"
#include "catalogue/catalogue_snapshot.hpp"
#include "minimal_host.hpp"
#include "service/serve_port.hpp"
#include "talvex_sp/serial_port.hpp"
#include "updater/event_queue.hpp"

namespace bench {
namespace {

constexpr int rounds = 3;

std::optional<HostRun> by_minimal_host(const ScratchImage& scratch,
                                       const talvex::file::EncryptedBinary& image) {
    Devsim devsim("--time-limit 60000", scratch.file());
    auto port = talvex_sp::SerialPort::open(devsim.pty());
    if (!port) return std::nullopt;
    const auto run = MinimalHost(std::move(*port), image).run();
    devsim.verdict();
    return run;
}

std::optional<HostRun> by_service(const ScratchImage& scratch,
                                  const updater::CatalogueSnapshot& catalogue) {
    Devsim devsim("--time-limit 60000", scratch.file());
    if (devsim.pty().empty()) return std::nullopt;
    const auto environment = updater::Environment::real();
    auto wakeup = updater::channel::Wakeup::create().value();
    updater::EventQueue queue(wakeup);
    std::atomic<bool> ended{false};
    // The trivial consumer: takes whatever is queued and looks at nothing.
    std::size_t taken = 0;
    std::thread consumer([&] {
        while (!ended) {
            wakeup->wait(std::chrono::milliseconds(100));
            taken += queue.take_all().size();
        }
    });
    std::optional<Clock::time_point> first_block;
    double cpu_start = 0;
    const updater::Emit emit = [&](updater::Fact fact) {
        if (std::holds_alternative<updater::FirstBlock>(fact)) {
            first_block = Clock::now();
            cpu_start = process_cpu_seconds();
        }
        queue.push({devsim.pty(), environment.monotonic(), {}, std::move(fact)});
    };
    const auto end = updater::serve_port({.port = devsim.pty(), .usb = {}, .cut = nullptr},
                                         environment, catalogue, emit);
    const auto done = Clock::now();
    const double cpu = process_cpu_seconds() - cpu_start;
    ended = true;
    wakeup->notify();
    consumer.join();
    devsim.verdict();
    if (end.ending != updater::Ending::Completed || !first_block) {
        std::printf("  the service ended: %s\n",
                    std::string(updater::ending_name(end.ending)).c_str());
        return std::nullopt;
    }
    return HostRun{std::chrono::duration<double>(done - *first_block).count(), cpu};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

bool service_against_host() {
    const double wire = 1280.0 * (42 + 10) * 10 / 57'600;
    ScratchImage scratch(40'960);
    updater::CatalogueSnapshot catalogue;
    talvex::file::EncryptedBinary image;
    if (!image.read(scratch.file().string())) return false;
    catalogue.images.push_back(updater::share_image(image));
    std::vector<double> host_walls, service_walls, service_cpus;
    int host_stalls = 0;
    for (int round = 1; round <= rounds; ++round) {
        const auto host = by_minimal_host(scratch, image);
        // Without a resend rule one frame lost on a busy machine stalls the host: that round is
        // run again, a few times at most.
        if (!host && ++host_stalls <= 3) {
            std::printf("  round %d: the minimal host stalled (it has no resend rule): again\n",
                        round);
            --round;
            continue;
        }
        const auto service = by_service(scratch, catalogue);
        if (!host || !service) {
            std::printf("service against a minimal host: the %s's transfer did not complete\n",
                        host ? "service" : "minimal host");
            return false;
        }
        std::printf(
            "  round %d: minimal host %.3f s (%.4f x wire), service %.3f s (%.4f x the "
            "host), service CPU %.2f %%\n",
            round, host->wall, host->wall / wire, service->wall, service->wall / host->wall,
            100.0 * service->cpu / service->wall);
        host_walls.push_back(host->wall);
        service_walls.push_back(service->wall);
        service_cpus.push_back(100.0 * service->cpu / service->wall);
    }
    std::printf(
        "one paced device, 40,960 bytes, medians of %d rounds: minimal host %.3f s (%.4f x wire), "
        "service with its queue %.3f s = %.4f x the host (target <= 1.01); service CPU %.2f %% "
        "of one core\n",
        rounds, median(host_walls), median(host_walls) / wire, median(service_walls),
        median(service_walls) / median(host_walls), median(service_cpus));
    return true;
}

}  // namespace bench

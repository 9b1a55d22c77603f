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
#include "service/serve_port.hpp"
#include "talvex/communication/handler.hpp"
#include "talvex/communication/receiver.hpp"
#include "talvex/communication/transfer.hpp"
#include "talvex/protocol/update.hpp"
#include "talvex/sha256.hpp"
#include "talvex_sp/serial_port.hpp"
#include "updater/event_queue.hpp"

namespace bench {
namespace {

using talvex::protocol::DataType;
using talvex::system::DeviceType;

constexpr int rounds = 3;

struct Run {
    double wall = 0;  // seconds from the first block sent to the device's Complete
    double cpu = 0;   // CPU seconds of this process over the same stretch
};

// The host a person would write in an afternoon: ask who is there, ask where to begin, then
// answer each request with its two blocks at once, until the device says Complete.
class MinimalHost {
public:
    MinimalHost(talvex_sp::SerialPort port, const talvex::file::EncryptedBinary& image)
        : port_(std::move(port)),
          image_(image),
          addressee_(talvex::system::device_type_from_u8(
              talvex::system::to_array(image.header.model_number)[1])) {}

    std::optional<Run> run() {
        send(DataType::Request, DeviceType::Drone,
             talvex::protocol::Request(DataType::Information).to_vec());
        if (!next_message()) return std::nullopt;
        send(DataType::Request, addressee_,
             talvex::protocol::Request(DataType::UpdateLocation).to_vec());
        if (!next_message()) return std::nullopt;
        const auto start = Clock::now();
        const double cpu_start = process_cpu_seconds();
        send_blocks(0);
        for (;;) {
            const auto message = next_message();
            if (!message) return std::nullopt;
            if (const auto* asked = std::get_if<talvex::protocol::UpdateLocation>(&*message)) {
                send_blocks(asked->index_block_next);
            } else if (const auto* said = std::get_if<talvex::protocol::Information>(&*message);
                       said != nullptr &&
                       said->mode_update == talvex::system::ModeUpdate::Complete) {
                return Run{std::chrono::duration<double>(Clock::now() - start).count(),
                           process_cpu_seconds() - cpu_start};
            }
        }
    }

private:
    void send(DataType type, DeviceType to, const std::vector<std::uint8_t>& payload) {
        const auto frame =
            talvex::communication::transfer::transfer(type, DeviceType::Host, to, payload);
        std::span<const std::uint8_t> left(frame);
        while (!left.empty()) {
            const auto written = port_.write(left);
            if (!written) return;
            left = left.subspan(*written);
        }
    }
    void send_blocks(std::uint16_t index) {
        auto blocks = image_.get_data_block(index, 2);
        if (!blocks) return;
        send(DataType::Update, addressee_,
             talvex::protocol::Update(index, std::move(*blocks)).to_vec());
    }
    // The next message from the device; empty when the line stays quiet for 5 s or goes.
    std::optional<talvex::protocol::Data> next_message() {
        const auto give_up = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < give_up && !port_.gone()) {
            if (receiver_.check() == talvex::communication::receiver::ReceiverState::FrameReady) {
                receiver_.clear();
                return talvex::communication::handler::check(receiver_.get_header(),
                                                             receiver_.get_data());
            }
            const auto count = port_.read_now(buffer_);
            if (count && *count > 0) {
                receiver_.push_slice(std::span(buffer_).first(*count));
            } else {
                port_.wait(std::chrono::seconds(1));
            }
        }
        return std::nullopt;
    }

    talvex_sp::SerialPort port_;
    const talvex::file::EncryptedBinary& image_;
    DeviceType addressee_;
    talvex::communication::receiver::Receiver receiver_;
    std::array<std::uint8_t, 1024> buffer_{};
};

std::optional<Run> by_minimal_host(const ScratchImage& scratch,
                                   const talvex::file::EncryptedBinary& image) {
    Devsim devsim("--time-limit 60000", scratch.file());
    auto port = talvex_sp::SerialPort::open(devsim.pty());
    if (!port) return std::nullopt;
    const auto run = MinimalHost(std::move(*port), image).run();
    devsim.verdict();
    return run;
}

std::optional<Run> by_service(const ScratchImage& scratch,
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
    const auto end = updater::serve_port(devsim.pty(), environment, catalogue, emit);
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
    return Run{std::chrono::duration<double>(done - *first_block).count(), cpu};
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
    catalogue.images.push_back({image, talvex::sha256_hex(image.data)});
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

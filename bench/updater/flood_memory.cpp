// A device that floods its line far faster than 57,600 baud, as a USB CDC-ACM device can: about
// 1 MB/s of block requests for VELKAR_FLOOD_SECONDS (default 20) in mid-transfer. Prints the
// process's resident memory over that time, and whether the engine still answers the newest
// request once the flood stops.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_engine.hpp"
#include "talvex/communication/handler.hpp"
#include "talvex/communication/receiver.hpp"
#include "talvex/communication/transfer.hpp"
#include "talvex/unique_fd.hpp"

namespace bench {
namespace {

using talvex::protocol::DataType;
using talvex::system::DeviceType;

// Addresses are fixed to the device's side: whatever the type, the frame goes from the drone to
// the host.
std::vector<std::uint8_t> frame(DataType type, std::vector<std::uint8_t> payload) {
    return talvex::communication::transfer::transfer(type, DeviceType::Drone, DeviceType::Host,
                                                     payload);
}

// The index travels low byte first: 300 (0x012C) becomes 0x2C, 0x01.
std::vector<std::uint8_t> location(std::uint16_t index) {
    return frame(DataType::UpdateLocation,
                 {static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(index >> 8)});
}

// The device's side: answers the check at once, then floods once the first block has come.
class FloodingDevice {
public:
    // Borrows the descriptor: the UniqueFd in flood_memory() owns it and has to outlive the thread
    // in run().
    explicit FloodingDevice(int fd) : fd_(fd) {}

    // Loops on its own thread until quit is set. Each pass waits at most 1 ms for input, hands the
    // frames it finds to hear(), then writes one burst. Clearing flooding stops only the writing,
    // so answers still on their way are read.
    void run(const std::atomic<bool>& flooding, const std::atomic<bool>& quit) {
        talvex::communication::receiver::Receiver receiver;
        std::uint8_t buffer[4096];
        std::uint16_t next = 2;
        while (!quit) {
            pollfd watched{fd_, POLLIN, 0};
            ::poll(&watched, 1, 1);
            // The descriptor is non-blocking, so an idle line gives -1 here instead of stalling
            // the flood; only a positive count may become a span's size.
            const auto count = ::read(fd_, buffer, sizeof buffer);
            if (count > 0) receiver.push_slice(std::span(buffer, static_cast<std::size_t>(count)));
            while (receiver.check() == talvex::communication::receiver::ReceiverState::FrameReady) {
                receiver.clear();
                hear(talvex::communication::handler::check(receiver.get_header(),
                                                           receiver.get_data()));
            }
            if (!flooding || !started_) continue;
            // About 1 KiB a millisecond: a hundred requests, each for a new pair of blocks.
            std::vector<std::uint8_t> burst;
            std::uint16_t asked = next;
            for (int i = 0; i < 100; ++i) {
                const auto bytes = location(next);
                burst.insert(burst.end(), bytes.begin(), bytes.end());
                asked = next;
                // Walks the even indices and wraps: 2498 % 2500 + 2 = 2500, then 2500 % 2500 + 2 =
                // 2. The first burst asks for 2 to 200, leaving asked at 200 and next at 202.
                next = static_cast<std::uint16_t>(next % 2500 + 2);
            }
            // A burst the line took only in part may end in half a frame: it does not count.
            if (::write(fd_, burst.data(), burst.size()) == static_cast<ssize_t>(burst.size())) {
                last_asked_ = asked;
            }
        }
    }
    std::uint16_t last_asked() const { return last_asked_; }
    std::uint16_t last_answered() const { return last_answered_; }

private:
    void hear(const talvex::protocol::Data& data) {
        if (const auto* request = std::get_if<talvex::protocol::Request>(&data)) {
            const auto answer = request->data_type == DataType::Information
                                    ? frame(DataType::Information, {1, 0x05, 0x10, 0x04, 0x00, 1, 1,
                                                                    21, 0, 0xE5, 0x07, 1, 1})
                                    : location(0);
            [[maybe_unused]] const auto written = ::write(fd_, answer.data(), answer.size());
        } else if (const auto* update = std::get_if<talvex::protocol::Update>(&data)) {
            started_ = true;
            // Each update overwrites this, so once the flood is over it holds the index of the
            // last answer to arrive.
            last_answered_ = update->index;
        }
    }

    int fd_;
    // Touched only by the thread in run(), which also calls hear(). The two below are atomic
    // because flood_memory() reads them from another thread.
    bool started_ = false;
    std::atomic<std::uint16_t> last_asked_{0};
    std::atomic<std::uint16_t> last_answered_{0};
};

}  // namespace

bool flood_memory() {
    const char* configured = std::getenv("VELKAR_FLOOD_SECONDS");
    // Text that atoi reads as 0 skips the sampling loop, and highest stays equal to start.
    const int seconds = configured != nullptr ? std::atoi(configured) : 20;
    talvex::UniqueFd master(::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!master.valid() || ::grantpt(master.get()) != 0 || ::unlockpt(master.get()) != 0) {
        return false;
    }
    const std::string port = ::ptsname(master.get());
    ScratchImage image(40'960);
    FloodingDevice device(master.get());
    std::atomic<bool> flooding{true};
    std::atomic<bool> quit{false};
    // Started before the engine so that the device is there to answer its check. Each return from
    // here on must first set quit and join, since destroying a joinable std::thread terminates the
    // program.
    std::thread device_thread([&] { device.run(flooding, quit); });
    BenchEngine engine(image, {port});
    if (!engine.wait_first_block(std::chrono::seconds(10))) {
        quit = true;
        device_thread.join();
        std::printf("flood: the transfer did not begin\n");
        return false;
    }
    // Taken once blocks flow, so the cost of starting the engine does not count as growth.
    const long start = resident_kib();
    long highest = start;
    std::printf("memory under a 1 MB/s flood of block requests, %d s: resident", seconds);
    for (int second = 1; second <= seconds; ++second) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const long now = resident_kib();
        highest = std::max(highest, now);
        if (second % 5 == 0) std::printf(" %ld", now);
    }
    flooding = false;
    // Time for the last answer to arrive while run() still reads. If the last whole burst ended at
    // block 200, the last update must carry 200 too.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const bool current = device.last_answered() == device.last_asked();
    quit = true;
    device_thread.join();
    std::printf(" KiB (start %ld, highest %ld); newest request (block %u) answered: %s\n", start,
                highest, device.last_asked(), current ? "yes" : "no");
    // True means the measurement ran to its end; a "no" above does not change it.
    return true;
}

}  // namespace bench

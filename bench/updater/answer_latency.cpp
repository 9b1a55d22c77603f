// Answer latency on an unpaced pseudo-terminal: from the last byte of the device's request
// (UpdateLocation) to the first byte of the engine's Update in answer.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <variant>
#include <vector>

#include "bench_engine.hpp"
#include "talvex/communication/handler.hpp"
#include "talvex/communication/receiver.hpp"
#include "talvex/communication/transfer.hpp"
#include "talvex/protocol/data.hpp"

namespace bench {
namespace {

using talvex::protocol::DataType;
using talvex::system::DeviceType;

// Plays the drone's side of the line: wraps the payload in a frame from Drone to Host and writes
// it to the pseudo-terminal's master end.
void put(int fd, DataType type, const std::vector<std::uint8_t>& payload) {
    const auto frame = talvex::communication::transfer::transfer(type, DeviceType::Drone,
                                                                 DeviceType::Host, payload);
    [[maybe_unused]] auto written = write(fd, frame.data(), frame.size());
}

// Only the first byte varies: 1 answers an Information request, 3 is sent once the last blocks
// have arrived.
std::vector<std::uint8_t> information(std::uint8_t mode) {
    return {mode, 0x05, 0x10, 0x04, 0x00, 0x05, 0x00, 0x01, 0x15, 0xE5, 0x07, 0x01, 0x01};
}

}  // namespace

// Acts as the device on the master end while the engine opens the slave end by name. Each Update
// is answered with a request for the next location, so one request at a time is outstanding and
// each sample belongs to one request.
bool answer_latency() {
    ScratchImage image(40'960);
    const std::uint16_t blocks = 40'960 / 16;
    const int far = posix_openpt(O_RDWR | O_NOCTTY);
    if (far < 0 || grantpt(far) != 0 || unlockpt(far) != 0) return false;
    const std::string port = ptsname(far);
    const int near = open(port.c_str(), O_RDWR | O_NOCTTY);  // keeps the line raw between opens
    // Without raw mode the terminal layer could echo frames back or translate bytes in them that
    // look like control characters.
    termios settings{};
    tcgetattr(near, &settings);
    cfmakeraw(&settings);
    tcsetattr(near, TCSANOW, &settings);

    BenchEngine engine(image, {port});
    talvex::communication::receiver::Receiver receiver;
    std::vector<double> samples;
    std::optional<Clock::time_point> asked_at;
    bool located = false;
    std::uint8_t buffer[4096];
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    for (bool complete = false; !complete && Clock::now() < deadline;) {
        // The 100 ms limit lets a silent line come back to the deadline check.
        pollfd watched{.fd = far, .events = POLLIN, .revents = 0};
        if (poll(&watched, 1, 100) <= 0) continue;
        // Taken before the read, so that reading and decoding stay out of the figure.
        const auto arrived = Clock::now();
        const ssize_t got = read(far, buffer, sizeof buffer);
        if (got <= 0) continue;
        if (asked_at) {
            samples.push_back(
                std::chrono::duration<double, std::milli>(arrived - *asked_at).count());
            // An answer may arrive in several reads; clearing this counts only its first bytes.
            asked_at.reset();
        }
        receiver.push_slice(std::span(buffer, static_cast<std::size_t>(got)));
        while (receiver.check() == talvex::communication::receiver::ReceiverState::FrameReady) {
            receiver.clear();
            const auto data =
                talvex::communication::handler::check(receiver.get_header(), receiver.get_data());
            if (const auto* request = std::get_if<talvex::protocol::Request>(&data)) {
                if (request->data_type == DataType::Information)
                    put(far, DataType::Information, information(1));
                // Only the first such request is answered, since a later {0, 0} would send the
                // transfer back to its start.
                if (request->data_type == DataType::UpdateLocation && !located) {
                    located = true;
                    put(far, DataType::UpdateLocation, {0, 0});
                }
            } else if (const auto* update = std::get_if<talvex::protocol::Update>(&data)) {
                // An Update carries two 16-byte blocks. With 2560 blocks, index 2556 leads to a
                // request for 2558, and index 2558 gives 2560, which ends the transfer.
                const std::uint16_t next = update->index + 2;
                if (next >= blocks) {
                    put(far, DataType::Information, information(3));
                    complete = true;
                } else {
                    // Low byte first: 258 goes out as 2, 1.
                    put(far, DataType::UpdateLocation,
                        {static_cast<std::uint8_t>(next), static_cast<std::uint8_t>(next >> 8)});
                    asked_at = Clock::now();
                }
            }
        }
    }
    close(near);
    // The quantiles below need at least one sample, as size() - 1 would wrap around on none.
    if (samples.empty()) return false;
    std::sort(samples.begin(), samples.end());
    // The position is rounded down: of 1279 sorted samples, 0.99 picks index 1265.
    const auto at = [&samples](double q) {
        return samples[static_cast<std::size_t>(q * (samples.size() - 1))];
    };
    std::printf(
        "answer latency, unpaced pty, %zu requests: median %.3f ms, p99 %.3f ms, max %.3f ms "
        "(targets 0.2 / 1.5 ms)\n",
        samples.size(), at(0.5), at(0.99), samples.back());
    return true;
}

}  // namespace bench

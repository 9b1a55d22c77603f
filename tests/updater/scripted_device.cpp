/*
 * Plays a device on one end of a pseudo-terminal whose other end the engine opens by path. A
 * listener thread polls the far end, feeds what it reads to a receiver, stores each decoded frame
 * and hands it to the behaviour, which may answer through send(). The listener, send() and
 * hang_up() share the far descriptor, and mutex_ guards both it and the list of heard frames.
 */
#include "scripted_device.hpp"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "talvex/communication/handler.hpp"
#include "talvex/communication/receiver.hpp"
#include "talvex/communication/transfer.hpp"

namespace updater_test {
namespace {

using talvex::communication::receiver::ReceiverState;

// Low byte first: 2021 (0x07E5) in 2 bytes becomes E5 07. `bytes` must not exceed 8, since a shift
// by 64 or more is undefined.
void put_le(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

int must(int result) {
    if (result < 0) std::abort();  // no pseudo-terminal: the test cannot run at all
    return result;
}

}  // namespace

std::vector<std::uint8_t> information_payload(talvex::system::ModeUpdate mode,
                                              talvex::system::ModelNumber model,
                                              talvex::system::Version version) {
    // The order and widths of these fields are the wire layout, 1 + 4 + 4 + 2 + 1 + 1 = 13 bytes
    // with no padding.
    std::vector<std::uint8_t> payload;
    put_le(payload, static_cast<std::uint8_t>(mode), 1);
    put_le(payload, static_cast<std::uint32_t>(model), 4);
    put_le(payload, version.to_u32(), 4);
    put_le(payload, 2021, 2);
    put_le(payload, 1, 1);
    put_le(payload, 1, 1);
    return payload;
}

ScriptedDevice::ScriptedDevice(Behaviour behaviour, LineFault outgoing, LineFault incoming)
    : behaviour_(std::move(behaviour)),
      outgoing_(std::move(outgoing)),
      incoming_(std::move(incoming)) {
    far_fd_ = must(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    // Both calls must succeed before the other end can be opened by its path below.
    must(grantpt(far_fd_));
    must(unlockpt(far_fd_));
    port_ = ptsname(far_fd_);
    // Held open and raw for the device's life, so the line keeps its settings between links.
    device_fd_ = must(open(port_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    // Without raw mode the terminal would echo, translate or act on some byte values, and binary
    // frames would not pass unchanged.
    termios settings{};
    must(tcgetattr(device_fd_, &settings));
    cfmakeraw(&settings);
    must(tcsetattr(device_fd_, TCSANOW, &settings));
    // Started last, because the thread uses the descriptors set up above.
    listener_ = std::thread([this] { listen(); });
}

ScriptedDevice::~ScriptedDevice() {
    // The listener must be joined before the descriptors close, as it may still be polling or
    // reading one. It sees quit_ after a wait of about 2 ms, or once a running behaviour returns.
    quit_ = true;
    listener_.join();
    if (far_fd_ >= 0) close(far_fd_);
    close(device_fd_);
}

void ScriptedDevice::send(talvex::protocol::DataType type, std::span<const std::uint8_t> payload,
                          talvex::system::DeviceType from) {
    auto frame = talvex::communication::transfer::transfer(
        type, from, talvex::system::DeviceType::Host, payload);
    if (outgoing_) frame = outgoing_(std::move(frame));
    // Held through the write, so hang_up() cannot close the descriptor between the test and its
    // use, and frames from two threads do not mix. The fault runs before the lock and so may
    // itself call heard().
    std::lock_guard lock(mutex_);
    if (far_fd_ < 0 || frame.empty()) return;
    [[maybe_unused]] auto written = write(far_fd_, frame.data(), frame.size());
}

void ScriptedDevice::send_information(talvex::system::ModeUpdate mode,
                                      talvex::system::ModelNumber model,
                                      talvex::system::Version version,
                                      talvex::system::DeviceType from) {
    send(talvex::protocol::DataType::Information, information_payload(mode, model, version), from);
}

void ScriptedDevice::send_location(std::uint16_t index) {
    std::vector<std::uint8_t> payload;
    put_le(payload, index, 2);
    send(talvex::protocol::DataType::UpdateLocation, payload);
}

void ScriptedDevice::hang_up() {
    std::lock_guard lock(mutex_);
    if (far_fd_ >= 0) close(far_fd_);
    // The -1 makes a second call harmless, turns later sends into no-ops and leaves the listener
    // idling until the destructor.
    far_fd_ = -1;
}

std::vector<Heard> ScriptedDevice::heard() const {
    std::lock_guard lock(mutex_);
    return heard_;
}

void ScriptedDevice::listen() {
    // Kept across reads, so a frame that arrives in pieces can be completed by a later read.
    talvex::communication::receiver::Receiver receiver;
    std::vector<std::uint8_t> buffer(4096);
    while (!quit_) {
        int fd = -1;
        {
            std::lock_guard lock(mutex_);
            fd = far_fd_;
        }
        if (fd < 0) {
            usleep(2000);
            continue;
        }
        pollfd watched{.fd = fd, .events = POLLIN, .revents = 0};
        // The short timeout lets the loop look at quit_ and far_fd_ again even when the line is
        // silent.
        if (poll(&watched, 1, 2) <= 0 || (watched.revents & POLLIN) == 0) continue;
        const ssize_t got = read(fd, buffer.data(), buffer.size());
        if (got <= 0) continue;
        std::vector<std::uint8_t> bytes(buffer.begin(), buffer.begin() + got);
        if (incoming_) bytes = incoming_(std::move(bytes));
        receiver.push_slice(bytes);
        // One read may complete several frames, so the loop drains them all before polling again.
        while (receiver.check() == ReceiverState::FrameReady) {
            receiver.clear();
            Heard heard{receiver.get_header(), talvex::communication::handler::check(
                                                   receiver.get_header(), receiver.get_data())};
            {
                std::lock_guard lock(mutex_);
                heard_.push_back(heard);
            }
            // Called with the mutex released: send(), hang_up() and heard() take it too, and it is
            // not recursive. The frame is already stored, so the behaviour finds it in heard().
            behaviour_(heard, *this);
        }
    }
}

}  // namespace updater_test

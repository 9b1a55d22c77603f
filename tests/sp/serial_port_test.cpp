// The port's own promises, checked on a real pseudo-terminal: line settings, exclusive use,
// stale bytes dropped at open, and a hang-up read as failure.

#include "talvex_sp/serial_port.hpp"

#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <array>
#include <filesystem>
#include <iterator>
#include <vector>

#include "pty_pair.hpp"

namespace {

using talvex_sp::SerialPort;

SerialPort open_or_fail(const std::string& path) {
    auto opened = SerialPort::open(path);
    if (!opened) ADD_FAILURE() << talvex_sp::describe(opened.failure());
    return std::move(opened).value();
}

TEST(SerialPort, SetsRaw57600EightNoneOneWithoutFlowControlAndExclusive) {
    sp_test::PtyPair pty;
    const auto port = open_or_fail(pty.device_path());

    termios settings{};
    ASSERT_EQ(tcgetattr(pty.device_fd(), &settings), 0);
    EXPECT_EQ(cfgetispeed(&settings), B57600);
    EXPECT_EQ(cfgetospeed(&settings), B57600);
    EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(settings.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(settings.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), 0u);
    EXPECT_EQ(settings.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(settings.c_oflag & OPOST, 0u);
    int exclusive = 0;
    ASSERT_EQ(ioctl(pty.device_fd(), TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1);
}

TEST(SerialPort, DropsBytesThatWaitedBeforeOpen) {
    sp_test::PtyPair pty;
    const std::array<std::uint8_t, 3> stale{1, 2, 3};
    pty.send_to_link(stale);
    ASSERT_TRUE(pty.wait_until_waiting_for_link(stale.size()));

    auto port = open_or_fail(pty.device_path());
    std::array<std::uint8_t, 16> buffer{};
    EXPECT_FALSE(port.read(buffer));

    const std::array<std::uint8_t, 2> fresh{7, 8};
    pty.send_to_link(fresh);
    ASSERT_TRUE(pty.wait_until_waiting_for_link(fresh.size()));
    ASSERT_EQ(port.read(buffer), fresh.size());
    EXPECT_EQ(buffer[0], 7);
    EXPECT_EQ(buffer[1], 8);
}

TEST(SerialPort, HangUpFailsReadsAndWritesWithoutBlocking) {
    sp_test::PtyPair pty;
    auto port = open_or_fail(pty.device_path());
    pty.hang_up();

    std::array<std::uint8_t, 16> buffer{};
    for (int attempt = 0; attempt < 5; ++attempt) {
        EXPECT_FALSE(port.read(buffer));
        EXPECT_FALSE(port.write(buffer));
    }
}

// A device that stops reading: once its side is full, a write gives up within its time-out
// instead of blocking, and the port takes bytes again as soon as the device reads.
TEST(SerialPort, AFullLineRefusesWritesWithoutBlockingUntilTheDeviceReads) {
    sp_test::PtyPair pty;
    auto port = open_or_fail(pty.device_path());
    const std::vector<std::uint8_t> chunk(1024, 0x5A);
    std::size_t written = 0;
    bool refused = false;
    while (!refused && written < 16 * 1024 * 1024) {
        if (const auto count = port.write(chunk)) {
            written += *count;
        } else {
            refused = true;
        }
    }
    ASSERT_TRUE(refused);
    EXPECT_EQ(pty.receive_from_link(written).size(), written);
    EXPECT_EQ(port.write(chunk), chunk.size());
}

std::size_t open_descriptors() {
    const std::filesystem::directory_iterator entries("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}

// An open port holds two descriptors: the line, and the set that watches it for arriving bytes.
TEST(SerialPort, ReleasingTheLastOwnerClosesTheDescriptorsOnce) {
    sp_test::PtyPair pty;
    sp_test::PtyPair other;
    const auto before = open_descriptors();
    {
        auto first = open_or_fail(pty.device_path());
        auto moved = std::move(first);
        auto assigned = open_or_fail(other.device_path());
        assigned = std::move(moved);
        EXPECT_EQ(open_descriptors(), before + 2);
    }
    EXPECT_EQ(open_descriptors(), before);
}

}  // namespace

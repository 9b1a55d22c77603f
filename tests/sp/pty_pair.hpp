#pragma once
// A real pseudo-terminal pair standing in for a device on a serial line: the code under test
// opens the device end by its path, the test plays the device on the other end.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sp_test {

class PtyPair {
public:
    PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;
    ~PtyPair();

    // The path the link opens, e.g. "/dev/pts/3".
    const std::string& device_path() const { return device_path_; }
    // A descriptor of the device end held by the test, to look at its settings and queue.
    int device_fd() const { return device_fd_; }

    // Plays the device: bytes written here arrive at the link.
    void send_to_link(std::span<const std::uint8_t> bytes) const;
    // Waits (bounded) until the link's side holds exactly `count` unread bytes.
    bool wait_until_waiting_for_link(std::size_t count) const;
    // Collects what the link wrote: `count` bytes within a bounded wait, plus any excess that
    // follows straight after.
    std::vector<std::uint8_t> receive_from_link(std::size_t count) const;
    // Closes the device end's far side, as pulling the cable does.
    void hang_up();

private:
    int far_fd_ = -1;
    int device_fd_ = -1;
    std::string device_path_;
};

}  // namespace sp_test

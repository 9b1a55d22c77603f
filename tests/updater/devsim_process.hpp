#pragma once
// velkar_devsim run as a child process: it makes a pseudo-terminal, names it, plays the device on
// it and ends with its verdict on the image it received.

#include <cstdio>
#include <string>

namespace updater_test {

class DevsimProcess {
public:
    // `arguments` go to velkar_devsim as they are (image path last). The run is bounded by
    // --time-limit, so waiting for the verdict always ends.
    explicit DevsimProcess(const std::string& arguments);
    DevsimProcess(const DevsimProcess&) = delete;
    DevsimProcess& operator=(const DevsimProcess&) = delete;
    ~DevsimProcess();

    // "/dev/pts/N", or empty when the simulator did not start.
    const std::string& pty() const { return pty_; }
    // Waits for the end: true for "PASS", with the verdict line in `line`.
    bool passed(std::string& line);

private:
    FILE* output_ = nullptr;
    std::string pty_;
};

}  // namespace updater_test

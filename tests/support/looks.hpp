#pragma once
// Waiting for something a test can only look at: a terminal's screen, a file another process
// writes. Each look may start a process and cost milliseconds of CPU, and most waits are for an
// update that takes seconds, so the looks come quickly at first and then further apart.

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace talvex::testing_support {

// True as soon as `ready` holds; false when it still does not after `timeout`.
inline bool look_until(const std::function<bool()>& ready, std::chrono::milliseconds timeout,
                       std::chrono::milliseconds longest_pause = std::chrono::milliseconds(200)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto pause = std::chrono::milliseconds(10);
    for (;;) {
        if (ready()) return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, longest_pause);
    }
}

}  // namespace talvex::testing_support

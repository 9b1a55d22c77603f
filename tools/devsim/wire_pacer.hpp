#pragma once
// One direction of a 57,600 baud 8N1 line: ten bit times per byte, so 5,760 bytes a second.
// Time is counted in byte slots of 1/5760 s derived from whole milliseconds, so a long run of
// bytes takes as long as on a real line however coarse the polling.

#include <cstdint>
#include <limits>

namespace devsim {

class WirePacer {
public:
    static constexpr std::int64_t bytes_per_second = 57'600 / 10;

    explicit WirePacer(bool paced) : paced_(paced) {}

    // Bytes that may cross the line by `now_ms`; a line at rest carries its first byte at once.
    std::size_t allowance(std::int64_t now_ms) const;
    // Records bytes that crossed; `drained` says nothing more was waiting, so the line rests.
    void carried(std::size_t count, bool drained, std::int64_t now_ms);

private:
    static std::int64_t slot_at(std::int64_t now_ms) { return now_ms * bytes_per_second / 1000; }

    bool paced_;
    bool resting_ = true;
    std::int64_t next_slot_ = 0;  // the slot of the next byte to cross
};

}  // namespace devsim

#pragma once
// When a program shows how far a transfer is: each program reports its progress and its time text
// at its own intervals, counted on the engine's clock from the first block, so a face that takes
// its events late still shows what the device did when it did it.

#include <cstdint>

#include "talvex/clock.hpp"

namespace faces {

struct PaceRule {
    // A report is due once more than this many whole milliseconds have passed since the last.
    std::int64_t progress_interval_ms = 0;
    std::int64_t time_interval_ms = 0;
};

class TransferPace {
public:
    explicit TransferPace(PaceRule rule) : rule_(rule) {}

    struct Due {
        bool progress = false;
        bool time = false;
    };

    // The first block goes out at `at`: the time estimate and both intervals count from here.
    void first_block(talvex::clock::Nanos at);
    // The device asked for a block at `at`: which reports are due. A due one counts anew from
    // `at`, whether or not the program then shows anything.
    Due asked(talvex::clock::Nanos at);
    // Whole milliseconds from the first block to `at`.
    std::int64_t elapsed_ms(talvex::clock::Nanos at) const;

private:
    PaceRule rule_;
    talvex::clock::Nanos first_block_at_{};
    talvex::clock::Nanos progress_at_{};
    talvex::clock::Nanos time_at_{};
};

}  // namespace faces

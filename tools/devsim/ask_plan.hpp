#pragma once
// How the device asks for blocks: in order by default, with detours that fire when given blocks
// arrive, so that hosts can be tried against repeats, jumps back, asks past the end and silence.

#include <cstdint>
#include <optional>
#include <vector>

namespace devsim {

enum class AskDetourKind : std::uint8_t {
    Repeat,   // ask again for the index just received, `count` times
    Back,     // ask once for block `target`, then carry on
    PastEnd,  // ask once for block `target`, which lies past the end of the image
    Silence,  // stop answering altogether
    Exit,     // leave the line
};

struct AskDetour {
    AskDetourKind kind = AskDetourKind::Repeat;
    std::uint16_t trigger_block = 0;      // fires when an update carrying this block arrives
    std::uint32_t count = 1;              // how many times it fires
    std::optional<std::uint16_t> target;  // Back and PastEnd; PastEnd defaults to the first
                                          // index past the end of the image
};

// What the device does after an update arrived.
struct AskStep {
    enum class Kind : std::uint8_t { Ask, Complete, Silence, Exit };
    Kind kind = Kind::Ask;
    std::uint16_t index = 0;  // for Ask
};

class AskPlan {
public:
    // `past_end` is the first block index whose start lies at or past the end of the image.
    AskPlan(std::vector<AskDetour> detours, std::uint16_t past_end);

    // The step after an update with `index` and `blocks` blocks arrived; `next_missing` is the
    // lowest block still missing (empty once the image is complete).
    AskStep after_update(std::uint16_t index, std::uint32_t blocks,
                         std::optional<std::uint16_t> next_missing);

private:
    std::vector<AskDetour> detours_;
};

}  // namespace devsim

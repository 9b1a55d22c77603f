/*
 * Picks the device's next step after each update. The first detour in list order that has firings
 * left and whose trigger block was carried decides; otherwise the lowest missing block is asked
 * for, or the image is complete.
 */
#include "ask_plan.hpp"

namespace devsim {
namespace {

// Index 5 with 2 blocks carries 5 and 6 but not 7; an update of 0 blocks carries none.
bool carries(std::uint16_t index, std::uint32_t blocks, std::uint16_t block) {
    return block >= index && static_cast<std::uint32_t>(block - index) < blocks;
}

}  // namespace

AskPlan::AskPlan(std::vector<AskDetour> detours, std::uint16_t past_end)
    : detours_(std::move(detours)) {
    for (auto& detour : detours_) {
        if (detour.kind == AskDetourKind::PastEnd && !detour.target) detour.target = past_end;
    }
}

AskStep AskPlan::after_update(std::uint16_t index, std::uint32_t blocks,
                              std::optional<std::uint16_t> next_missing) {
    for (auto& detour : detours_) {
        if (detour.count == 0 || !carries(index, blocks, detour.trigger_block)) continue;
        // Only the detour that fires is used up; later ones with the same trigger keep their count
        // for another arrival.
        --detour.count;
        switch (detour.kind) {
            case AskDetourKind::Repeat:
                return {.kind = AskStep::Kind::Ask, .index = index};
            case AskDetourKind::Back:
            case AskDetourKind::PastEnd:
                return {.kind = AskStep::Kind::Ask, .index = detour.target.value_or(index)};
            case AskDetourKind::Silence:
                return {.kind = AskStep::Kind::Silence};
            case AskDetourKind::Exit:
                return {.kind = AskStep::Kind::Exit};
        }
    }
    if (!next_missing) return {.kind = AskStep::Kind::Complete};
    return {.kind = AskStep::Kind::Ask, .index = *next_missing};
}

}  // namespace devsim

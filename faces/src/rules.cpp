/*
 * Works out progress figures and the tone of an ending.
 */
#include "faces/rules.hpp"

#include <cstdio>

#include "faces/block_shown.hpp"

namespace faces {

double percent_of(BlockAt at) {
    // An empty image has no blocks to divide by, so it reads as 0.
    if (at.of == 0) return 0.0;
    return static_cast<double>(static_cast<float>(block_shown(at.block, at.of)) * 100.0F /
                               static_cast<float>(at.of));
}

std::string percent_text(double percent) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", percent);
    return text;
}

std::int64_t progress_thousandths(BlockAt at) {
    // Widened before multiplying: 65535 blocks times 100000 does not fit 32 bits. Shown block 2 of
    // 3 gives 66666.
    return at.of == 0 ? 0
                      : std::int64_t{block_shown(at.block, at.of)} * complete_thousandths / at.of;
}

RowTone tone_of(updater::Ending ending) {
    if (updater::is_complete(ending)) return RowTone::Complete;
    return needs_technician(ending) ? RowTone::Failed : RowTone::Neutral;
}

}  // namespace faces

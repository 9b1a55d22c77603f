/*
 * Decides when progress and time reports are due, from times the caller passes in.
 */
#include "faces/transfer_pace.hpp"

namespace faces {
namespace {

bool over(talvex::clock::Nanos since, talvex::clock::Nanos at, std::int64_t limit_ms) {
    // Strictly more: with a limit of 500, a gap of 500 ms is not due and 501 is.
    return talvex::clock::whole_millis(at - since) > limit_ms;
}

}  // namespace

void TransferPace::first_block(talvex::clock::Nanos at) {
    first_block_at_ = at;
    progress_at_ = at;
    time_at_ = at;
}

TransferPace::Due TransferPace::asked(talvex::clock::Nanos at) {
    Due due;
    if (over(progress_at_, at, rule_.progress_interval_ms)) {
        due.progress = true;
        // A late report shifts the next: due at 700, it waits until past 1200.
        progress_at_ = at;
    }
    if (over(time_at_, at, rule_.time_interval_ms)) {
        due.time = true;
        time_at_ = at;
    }
    return due;
}

std::int64_t TransferPace::elapsed_ms(talvex::clock::Nanos at) const {
    return talvex::clock::whole_millis(at - first_block_at_);
}

}  // namespace faces

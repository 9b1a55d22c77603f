#pragma once
// The signals a program answers, read from one descriptor instead of interrupting a thread.

#include <optional>
#include <vector>

#include "talvex/result.hpp"
#include "talvex/unique_fd.hpp"

namespace shell {

// Blocks `numbers` in this thread and every thread it starts from now on, and gives a
// non-blocking signalfd of them. A signal ignored by whoever started the program (nohup, a
// background job) stays ignored.
talvex::Result<talvex::UniqueFd> open_signals(const std::vector<int>& numbers);

// The number of the next signal waiting on the signalfd `fd`; empty when none is.
std::optional<int> take_signal(int fd);

}  // namespace shell

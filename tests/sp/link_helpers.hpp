#pragma once
// What the serial link tests share: device frames, and a
// bounded way of polling a link until a message comes.

#include <cstdint>
#include <vector>

#include "fake_clock.hpp"
#include "talvex/protocol/data.hpp"
#include "talvex_sp/drone.hpp"

namespace sp_test {

using FakeClock = talvex::testing_support::FakeClock;

// A frame in which the drone asks the host for block `index`.
std::vector<std::uint8_t> update_location_frame(std::uint16_t index);

// Polls until a message other than None arrives, for at most a few seconds.
talvex::protocol::Data poll_for_message(talvex_sp::Drone& drone);

// The block index of an UpdateLocation message, or -1 for anything else.
int block_asked_for(const talvex::protocol::Data& data);

}  // namespace sp_test

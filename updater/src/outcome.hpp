#pragma once

#include <cstdint>

namespace updater {

// How serving a device ended. Stopped: a report could not be delivered, the engine must end.
enum class Outcome : std::uint8_t { Completed, NotCompleted, Stopped };

// `outcome`, unless the report that ends with it could not be delivered.
constexpr Outcome once_reported(bool delivered, Outcome outcome) {
    return delivered ? outcome : Outcome::Stopped;
}

}  // namespace updater

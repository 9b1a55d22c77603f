#pragma once
// One line per notable event on standard error, stamped with the milliseconds since the start;
// silent unless the user asked for it.

#include <cstdint>
#include <string_view>

#include "talvex/clock.hpp"

namespace devsim {

class EventLog {
public:
    EventLog(bool enabled, talvex::clock::Source monotonic);

    bool enabled() const { return enabled_; }
    void note(std::string_view text) const;

private:
    bool enabled_;
    talvex::clock::Source monotonic_;
    talvex::clock::Nanos started_;
};

}  // namespace devsim

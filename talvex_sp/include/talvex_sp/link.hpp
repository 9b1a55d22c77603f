#pragma once
// What the engine needs of a link to one device. `Drone` is the real one; tests drive the engine
// through a scripted link on a fake clock, so every limit can be pinned to the millisecond.

#include <cstdint>
#include <span>

#include "talvex/clock.hpp"
#include "talvex/protocol/data.hpp"
#include "talvex/protocol/data_type.hpp"
#include "talvex/system.hpp"
#include "talvex_sp/link_failure.hpp"

namespace talvex_sp {

// Raised, for good, when the service on a link is cut short (its port left the list, or the
// engine stops): a descriptor that becomes readable then, such as an eventfd. Borrowed: whoever
// made it keeps it open for longer than the link. Without one (-1) a link is never cut.
struct CutSignal {
    int fd = -1;
    // Readable now; never waits.
    bool raised() const;
};

class Link {
public:
    virtual ~Link() = default;

    virtual bool is_connected() const = 0;
    // One message from what had arrived by the last wait, or None; never waits. Once the line is
    // found empty it is read again only after a wait, which costs nothing when bytes are there.
    virtual talvex::protocol::Data check() = 0;
    virtual bool send(std::span<const std::uint8_t> frame) = 0;
    virtual bool request(talvex::system::DeviceType target, talvex::protocol::DataType wanted) = 0;
    // Whole milliseconds since the last successful write (or since creation).
    virtual std::uint64_t get_time_passed_from_last_transfer() const = 0;
    // The moment of the last successful write on the link's monotonic clock.
    virtual talvex::clock::Nanos time_last_transfer() const = 0;
    // Sleeps until bytes arrive, the device goes, the link is cut, or the monotonic clock reaches
    // `deadline`; a link that is not connected sleeps to the deadline unless it is cut.
    virtual void wait(talvex::clock::Nanos deadline) = 0;
    // True once the device has gone (hang-up, I/O error) or the link was cut: nothing more is
    // read or written.
    virtual bool gone() const = 0;
    // Why the port could not be opened; none while connected.
    virtual const LinkFailure* open_failure() const { return nullptr; }
};

}  // namespace talvex_sp

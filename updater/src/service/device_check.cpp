/*
 * Gets a port open and then learns which device is on it, each step within its own information
 * window. Both are loops that look at the link, act, and sleep in wait_on_line until the next
 * moment something is due. The second expects the connected link that the first returned.
 */
#include "device_check.hpp"

#include <array>

#include "line_wait.hpp"
#include "talvex/protocol/data.hpp"

namespace updater {
namespace {

using talvex::system::DeviceType;
using talvex::system::ModeUpdate;

// Every kind of device of the family that can take an update; the tester is asked twice.
constexpr std::array<DeviceType, 8> addressee_cycle = {
    DeviceType::Drone,     DeviceType::Controller, DeviceType::Link,   DeviceType::LinkClient,
    DeviceType::BleClient, DeviceType::BleServer,  DeviceType::Tester, DeviceType::Tester,
};

// These are the modes in which act_on_mode starts a transfer, so hearing one ends the window
// early.
bool ready_for_transfer(ModeUpdate mode) {
    return mode == ModeUpdate::Ready || mode == ModeUpdate::Update;
}

}  // namespace

std::unique_ptr<talvex_sp::Link> open_within_window(const std::string& port,
                                                    const Environment& environment) {
    // over_at adds one millisecond, so the 1200 ms window closes 1201 ms after the start.
    const auto give_up_at = over_at(environment.monotonic(), information_window_ms);
    for (;;) {
        auto link = environment.open_link(port, environment.cut);
        const auto now = environment.monotonic();
        // The last link is returned even when it never opened, so the caller can ask it why.
        if (link->is_connected() || link->gone() || now >= give_up_at) return link;
        // A link that never opened sleeps to the deadline it is given, or to the cut.
        wait_on_line(*link, std::min(now + open_retry, give_up_at), environment);
        // A cut during the sleep shows as a gone link; leaving here avoids opening the port once
        // more.
        if (link->gone()) return link;
    }
}

DeviceAnswer check_device_information(talvex_sp::Link& link, const Environment& environment,
                                      const Emit& emit) {
    using Heard = DeviceAnswer::Heard;
    const auto& clock = environment.monotonic;
    const auto window_over_at = over_at(clock(), information_window_ms);
    DeviceAnswer answer;
    // Due at once, so the first request goes out without a wait.
    auto next_request_at = clock();
    std::size_t request_count = 0;
    for (;;) {
        // Nothing is written to a port whose device has gone.
        if (link.gone()) return DeviceAnswer{.heard = Heard::DeviceGone};
        if (const auto now = clock(); now >= next_request_at) {
            // The remainder wraps the cycle: requests 0 to 7 go through the table and request 8
            // starts again at Drone.
            link.request(addressee_cycle[request_count++ % addressee_cycle.size()],
                         talvex::protocol::DataType::Information);
            // Counted from now, not from the missed due time, so a late pass sends one request and
            // not a burst.
            next_request_at = now + request_wire_time;
        }
        // Each Information replaces the one before and is emitted. Returning false keeps taking
        // messages, so a device in another mode can still report Ready or Update before the window
        // closes.
        const bool ready = take_messages(link, [&](const talvex::protocol::Data& data) {
            const auto* received = std::get_if<talvex::protocol::Information>(&data);
            if (received == nullptr) return false;
            answer = DeviceAnswer{.heard = Heard::Information, .information = *received};
            emit(InformationReceived{.information = *received, .in_transfer = false});
            return ready_for_transfer(received->mode_update);
        });
        // Checked after the messages are taken, so an answer already waiting at the deadline still
        // counts.
        if (ready || clock() >= window_over_at) return answer;
        wait_on_line(link, std::min(next_request_at, window_over_at), environment);
    }
}

}  // namespace updater

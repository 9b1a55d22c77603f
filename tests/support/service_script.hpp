#pragma once
// Event lists as a service and the idle engine emit them, written as a script of facts at given
// milliseconds, for the presenters' and the record's tables.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "talvex/protocol/update.hpp"
#include "updater/service_events.hpp"

namespace updater_test {

using updater::Ending;
using updater::Fact;
using updater::ServiceEvent;

inline ServiceEvent at_ms(std::int64_t ms, std::string port, Fact fact) {
    ServiceEvent event;
    event.port = std::move(port);
    event.at = std::chrono::milliseconds(ms);
    event.wall = std::chrono::system_clock::time_point(std::chrono::seconds(1'780'000'000) +
                                                       std::chrono::milliseconds(ms));
    event.fact = std::move(fact);
    return event;
}

inline talvex::protocol::Information information(talvex::system::ModeUpdate mode) {
    talvex::protocol::Information message{};
    message.mode_update = mode;
    message.model_number = talvex::system::ModelNumber::VelkarDroneP5;
    message.version = talvex::system::Version{.build = 5, .minor = 1, .major = 21};
    return message;
}

inline updater::Identified identified() {
    return updater::Identified{talvex::system::ModelNumber::VelkarDroneP5,
                               talvex::system::Version{.build = 5, .minor = 1, .major = 21},
                               talvex::system::ModeUpdate::Ready};
}

inline updater::ImageChosen image_chosen(std::uint16_t block_count = 2560) {
    return updater::ImageChosen{"firmware/p5.bin",
                                talvex::system::Version{.build = 28, .minor = 3, .major = 21},
                                std::string(64, 'a'), block_count};
}

// A script of one port's service, each fact at the moment given.
class ServiceScript {
public:
    explicit ServiceScript(std::string port, updater::Opening opening = {})
        : port_(std::move(port)) {
        add(0, opening);
    }

    ServiceScript& add(std::int64_t ms, Fact fact) {
        events_.push_back(at_ms(ms, port_, std::move(fact)));
        return *this;
    }
    // Connected, the device check's answer and the image, 1,201 ms on.
    ServiceScript& identified_at(std::int64_t ms) {
        add(ms, updater::Connected{});
        add(ms, updater::InformationReceived{information(talvex::system::ModeUpdate::Ready)});
        add(ms + 1201, identified());
        return add(ms + 1201, image_chosen());
    }
    // The location window answered with block 0 and the first block sent at `ms`.
    ServiceScript& first_block_at(std::int64_t ms) {
        add(ms - 1201, updater::LocationAsked{});
        add(ms - 1201, updater::Located{talvex::protocol::UpdateLocation{0}});
        add(ms, updater::LocationDone{});
        return add(ms, updater::FirstBlock{});
    }
    ServiceScript& asked(std::int64_t ms, std::uint16_t index, std::uint16_t of = 2560) {
        return add(ms, updater::Asked{index, of, 0});
    }
    ServiceScript& ended(std::int64_t ms, Ending ending) {
        return add(ms, updater::Ended{ending, 0});
    }
    // The device says Complete mid-transfer, and the service ends on it as `ending`.
    ServiceScript& complete_said(std::int64_t ms, Ending ending) {
        add(ms,
            updater::InformationReceived{information(talvex::system::ModeUpdate::Complete), true});
        return ended(ms, ending);
    }

    const std::vector<ServiceEvent>& events() const& { return events_; }
    // From a script made on the spot, the events outlive it.
    std::vector<ServiceEvent> events() && { return std::move(events_); }
    const std::string& port() const { return port_; }

private:
    std::string port_;
    std::vector<ServiceEvent> events_;
};

// One device updated from start to end: Ready at once, the first block at 2,402 ms, asked for
// each next pair of blocks every `step_ms`, Complete after the last.
inline ServiceScript flashed(const std::string& port, std::int64_t step_ms = 1,
                             std::uint16_t blocks = 2560) {
    ServiceScript script(port);
    script.identified_at(0).first_block_at(2402);
    std::int64_t ms = 2402;
    for (std::uint16_t index = 2; index < blocks; index = static_cast<std::uint16_t>(index + 2)) {
        ms += step_ms;
        script.asked(ms, index, blocks);
    }
    return script.complete_said(ms + step_ms, Ending::Completed);
}

}  // namespace updater_test

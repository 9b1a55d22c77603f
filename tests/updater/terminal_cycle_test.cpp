// An empty firmware folder through the whole engine: told once however long it stays empty, and
// an image copied in later is picked up without a restart.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine_harness.hpp"
#include "flash_device.hpp"

namespace {

using namespace updater_test;
using namespace std::chrono_literals;
using talvex::system::ModelNumber;

constexpr talvex::system::Version image_version{.build = 28, .minor = 3, .major = 21};

std::size_t told_empty(const Events& events) {
    return static_cast<std::size_t>(std::ranges::count_if(events, [](const auto& event) {
        const auto* told = std::get_if<updater::FolderEmpty>(&event.fact);
        return told != nullptr && told->empty;
    }));
}

TEST(EmptyFolder, IsToldOnceAndALaterImageIsPickedUp) {
    EngineHarness engine;
    engine.start();
    ASSERT_TRUE(engine.wait_for_listings(5));  // several looks at the ports with the folder empty
    EXPECT_EQ(told_empty(engine.events()), 1u);

    const auto image =
        engine.install.add_image("p5.bin", ModelNumber::VelkarDroneP5, image_version, 512);
    engine.advance(1s);  // the image has settled
    FlashDevice device(image, FlashPlan{});
    engine.set_ports({device.port()});
    ASSERT_TRUE(engine.wait_for([&](const Events& events) {
        return std::ranges::any_of(events, [&](const auto& event) {
            const auto* ended = std::get_if<updater::Ended>(&event.fact);
            return event.port == device.port() && ended != nullptr;
        });
    }));
    EXPECT_TRUE(device.holds_image());
    EXPECT_EQ(told_empty(engine.events()), 1u);
}

}  // namespace

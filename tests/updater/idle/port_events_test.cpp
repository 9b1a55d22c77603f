// With a hot-plug event source the idle engine sleeps until an event, then looks at the ports at
// once; it does not poll the list meanwhile.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine_harness.hpp"
#include "flash_device.hpp"

namespace {

using namespace updater_test;
using talvex::system::ModelNumber;

bool read_holds(const Events& events, const std::string& file_end) {
    const auto read = last_told<updater::CatalogueRead>(events);
    return read && std::ranges::any_of(read->images, [&](const updater::CatalogueEntry& entry) {
               return entry.file.ends_with(file_end);
           });
}

TEST(PortEvents, TheIdleEngineLooksAtThePortsOnlyWhenAnEventComes) {
    EngineHarness engine;
    const auto image = engine.install.add_image("p5.bin", ModelNumber::VelkarDroneP5,
                                                {.build = 28, .minor = 3, .major = 21}, 512);
    engine.use_port_events();
    engine.start();
    // The snapshot and the look as it begins to run, counted from the engine's start whenever
    // this test gets here.
    ASSERT_TRUE(engine.wait_for([&engine](const Events&) { return engine.listings() >= 2; }));
    // Woken by the folder ten poll pauses later on its clock: still no look at the ports.
    engine.install.add_image("p6.bin", ModelNumber::VelkarDroneP6, {}, 512);
    engine.advance(std::chrono::seconds(1));
    ASSERT_TRUE(engine.wait_for([](const Events& e) { return read_holds(e, "/p6.bin"); }));
    EXPECT_EQ(engine.listings(), 2u);

    FlashDevice device(image, FlashPlan{});
    engine.set_ports({device.port()});
    engine.announce_port_change();
    ASSERT_TRUE(
        engine.wait_for([&](const Events& e) { return ending_of(e, device.port()).has_value(); }));
    EXPECT_EQ(ending_of(engine.events(), device.port()), updater::Ending::Completed);
    EXPECT_TRUE(device.holds_image());
}

}  // namespace

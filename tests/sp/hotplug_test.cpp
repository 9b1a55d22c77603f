// Where no udev daemon runs, no monitor is offered: the engine then polls the port list.

#include <gtest/gtest.h>

#include "talvex_sp/hotplug.hpp"

namespace {

TEST(HotplugMonitor, IsRefusedWithoutAUdevDaemon) {
    const auto monitor = talvex_sp::open_hotplug_monitor("/nonexistent/udev/control");
    ASSERT_FALSE(monitor.ok());
    EXPECT_EQ(monitor.error(), "no udev daemon runs here");
}

}  // namespace

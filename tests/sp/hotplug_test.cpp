// Where no udev daemon runs, no monitor is offered: the engine then polls the port list.

#include "talvex_sp/hotplug.hpp"

#include <gtest/gtest.h>

namespace {

TEST(HotplugMonitor, IsRefusedWithoutAUdevDaemon) {
    const auto monitor = talvex_sp::open_hotplug_monitor("/nonexistent/udev/control");
    ASSERT_FALSE(monitor.ok());
    EXPECT_EQ(monitor.error(), "no udev daemon runs here");
}

}  // namespace

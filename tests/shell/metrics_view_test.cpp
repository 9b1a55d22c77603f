// The writer's metrics view: its first write names the program, and a file that cannot be
// written is told once per reason, not at each write tried.

#include "metrics_view.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>

#include "service_script.hpp"
#include "temp_folder.hpp"

namespace shell {
namespace {

using namespace updater_test;

std::size_t metrics_off_told(updater::EventQueue& queue) {
    const auto events = queue.take_all();
    return static_cast<std::size_t>(std::ranges::count_if(events, [](const auto& event) {
        return std::holds_alternative<updater::MetricsOff>(event.fact);
    }));
}

TEST(MetricsView, TheFirstWriteNamesTheProgramBeforeAnyFact) {
    const talvex::testing_support::TempFolder folder;
    const auto path = folder.path() / "velkar_updater.prom";
    updater::EventQueue queue;
    MetricsView view(metrics::MetricsFile(path), "velkar_updater", "0.2.0");
    view.write_if_due(queue);
    std::ifstream written(path);
    const std::string text((std::istreambuf_iterator<char>(written)),
                           std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(R"(velkar_updater_build_info{program="velkar_updater",version="0.2.0"} 1)"),
              std::string::npos)
        << text;
}

TEST(MetricsView, AFileThatCannotBeWrittenIsToldOncePerReason) {
    updater::EventQueue queue;
    MetricsView view(metrics::MetricsFile("/proc/velkar/m.prom"), "velkar_updater_cli", "0.2.0");
    // The first write is due at once: it tells the line the bench is there.
    view.write_if_due(queue);
    EXPECT_EQ(metrics_off_told(queue), 1U);
    // A service that ends makes the file due at once again; it fails for the same reason.
    view.take(ServiceScript("/dev/ttyUSB0").ended(5, Ending::NoAnswer).events());
    ASSERT_EQ(view.until_due(), std::chrono::milliseconds(0));
    view.write_if_due(queue);
    EXPECT_EQ(metrics_off_told(queue), 0U);
}

}  // namespace
}  // namespace shell

// The port listing through the real libudev, with devices plugged in and out by the plug-in
// harness. Runs only inside `plug-harness run`; CTest starts it that way.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link_helpers.hpp"
#include "plug_harness.hpp"
#include "pty_pair.hpp"
#include "talvex_sp/drone.hpp"
#include "talvex_sp/port_list.hpp"
#include "talvex_sp/usb_identity.hpp"

namespace {

using Ports = std::vector<std::string>;

class PortListUnderHarness : public testing::Test {
protected:
    void SetUp() override {
        if (!plug_harness::inside()) GTEST_SKIP() << "needs the fake sysfs of plug-harness run";
    }
    void TearDown() override {
        for (const auto& name : plugged_) plug_harness::unplug(name);
    }

    // `name` may carry the hub ports of its socket: "ttyUSB0@1.3".
    void plug(const std::string& name, const sp_test::PtyPair& pty) {
        ASSERT_TRUE(plug_harness::plug(name, pty.device_path()));
        plugged_.push_back(name.substr(0, name.find('@')));
    }
    void unplug(const std::string& name) {
        ASSERT_TRUE(plug_harness::unplug(name));
        std::erase(plugged_, name);
    }

private:
    std::vector<std::string> plugged_;
};

TEST_F(PortListUnderHarness, ListsPluggedPortsOnlyAndNeverConsolesOrPseudoTerminals) {
    sp_test::PtyPair usb;
    sp_test::PtyPair acm;
    EXPECT_EQ(talvex_sp::list_ports(), Ports{});

    struct Step {
        bool plug;
        std::string name;
        const sp_test::PtyPair* pty;
        Ports listed;
    };
    const std::vector<Step> steps{
        {true, "ttyUSB0", &usb, {"/dev/ttyUSB0"}},
        {true, "ttyACM0", &acm, {"/dev/ttyACM0", "/dev/ttyUSB0"}},
        {false, "ttyUSB0", nullptr, {"/dev/ttyACM0"}},
        {true, "ttyUSB0", &usb, {"/dev/ttyACM0", "/dev/ttyUSB0"}},
        {false, "ttyACM0", nullptr, {"/dev/ttyUSB0"}},
        {false, "ttyUSB0", nullptr, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE((step.plug ? "plug " : "unplug ") + step.name);
        if (step.plug) {
            plug(step.name, *step.pty);
        } else {
            unplug(step.name);
        }
        EXPECT_EQ(talvex_sp::list_ports(), step.listed);
    }
}

TEST_F(PortListUnderHarness, ListedNameOpensALinkToThePluggedDevice) {
    sp_test::PtyPair device;
    plug("ttyUSB0", device);
    const auto ports = talvex_sp::list_ports();
    ASSERT_EQ(ports, Ports{"/dev/ttyUSB0"});

    talvex_sp::Drone drone(ports->front());
    ASSERT_TRUE(drone.is_connected());
    ASSERT_TRUE(drone.request(talvex::system::DeviceType::Drone,
                              talvex::protocol::DataType::UpdateLocation));
    EXPECT_EQ(device.receive_from_link(9).size(), 9u);
    device.send_to_link(sp_test::update_location_frame(17));
    EXPECT_EQ(sp_test::block_asked_for(sp_test::poll_for_message(drone)), 17);

    // Pulling the cable: the far end goes away and the port leaves the listing.
    device.hang_up();
    unplug("ttyUSB0");
    EXPECT_TRUE(std::holds_alternative<talvex::protocol::None>(drone.check()));
    EXPECT_FALSE(drone.send(sp_test::update_location_frame(1)));
    EXPECT_EQ(talvex_sp::list_ports(), Ports{});
}

// What the update record and the rows tell devices apart by: the USB device above the port, and
// the hub socket from udev's ID_PATH where udev has one.
TEST_F(PortListUnderHarness, UsbIdentityNamesTheSocketWhereUdevHasAPath) {
    sp_test::PtyPair in_socket;
    sp_test::PtyPair without_path;
    plug("ttyUSB0@1.3", in_socket);
    plug("ttyUSB1", without_path);

    const auto socketed = talvex_sp::find_usb_identity("/dev/ttyUSB0");
    EXPECT_EQ(socketed.socket, "1.3");
    EXPECT_EQ(socketed.serial, "harness-ttyUSB0");
    EXPECT_EQ(socketed.vendor, "0483");
    EXPECT_EQ(socketed.product, "5740");
    const auto unknown = talvex_sp::find_usb_identity("/dev/ttyUSB1");
    EXPECT_EQ(unknown.socket, "");
    EXPECT_EQ(unknown.serial, "harness-ttyUSB1");
    EXPECT_EQ(talvex_sp::find_usb_identity("/dev/ttyUSB7").socket, "");
}

}  // namespace

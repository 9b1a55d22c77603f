// The idle engine between services: which ports are served and when, the 16 places and the ports
// waiting for one, pulls and plugs in one look, and the stop. The devices hold their service
// until they are pulled or hang up, so no line is needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "engine_harness.hpp"
#include "held_links.hpp"
#include "scripted_service.hpp"

namespace {

using namespace updater_test;
using namespace std::chrono_literals;
using talvex::system::ModelNumber;
using updater::Ending;

std::vector<std::string> ports(std::size_t count, std::size_t first = 0) {
    std::vector<std::string> names;
    for (std::size_t i = first; i < first + count; ++i)
        names.push_back("/dev/ttyUSB" + std::to_string(i));
    return names;
}

// The ports whose service has begun, in the order they began.
std::vector<std::string> opened(const Events& events) {
    std::vector<std::string> names;
    for (const auto& event : events) {
        if (std::holds_alternative<updater::Connected>(event.fact)) names.push_back(event.port);
    }
    return names;
}

std::size_t connected_count(const Events& events) { return opened(events).size(); }

// Where the first fact of kind F is, from `from` on; the size of `facts` when there is none.
template <class F>
std::size_t first_of(const std::vector<updater::Fact>& facts, std::size_t from) {
    for (std::size_t i = from; i < facts.size(); ++i) {
        if (std::holds_alternative<F>(facts[i])) return i;
    }
    return facts.size();
}

// An engine with one image, whose devices hold their service, plugged by the test's port list.
class Idle : public testing::Test {
protected:
    void SetUp() override {
        engine.install.add_image("p5.bin", ModelNumber::VelkarDroneP5, {}, 256);
        engine.use_links([this](const std::string& port, talvex_sp::CutSignal cut) {
            return links.open(port, cut);
        });
    }
    void start_with(std::vector<std::string> present) {
        engine.set_ports(std::move(present));
        engine.start();
        ASSERT_TRUE(engine.wait_for_listings(2));  // the snapshot and the first look
    }
    bool wait_connected(std::size_t count) {
        return engine.wait_for([count](const Events& e) { return connected_count(e) >= count; });
    }

    HeldLinks links;
    EngineHarness engine;
};

struct CapCase {
    const char* name;
    std::size_t plugged;
};

class Cap : public Idle, public testing::WithParamInterface<CapCase> {};

// Beyond 16, ports wait in plug order, and each place freed by a hang-up goes to the first.
TEST_P(Cap, PortsBeyondSixteenWaitAndAreServedInPlugOrder) {
    start_with({});
    const auto plugged = ports(GetParam().plugged);
    engine.set_ports(plugged);
    ASSERT_TRUE(wait_connected(16));
    const std::size_t beyond = plugged.size() - 16;
    ASSERT_TRUE(engine.wait_for([&](const Events& e) {
        return std::ranges::all_of(plugged.begin() + 16, plugged.end(), [&](const auto& port) {
            return has<updater::PortWaiting>(e, port);
        });
    }));
    for (std::size_t freed = 0; freed < beyond; ++freed) {
        links.hang_up(plugged[freed]);
        ASSERT_TRUE(wait_connected(17 + freed));
    }
    // The first 16 begin together, in whatever order their threads run; the others in plug order.
    const auto events = engine.events();
    auto served = opened(events);
    ASSERT_EQ(served.size(), plugged.size());
    EXPECT_TRUE(std::is_permutation(served.begin(), served.begin() + 16, plugged.begin()));
    EXPECT_TRUE(std::equal(served.begin() + 16, served.end(), plugged.begin() + 16));
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_FALSE(has<updater::PortWaiting>(events, plugged[i])) << plugged[i];
    for (std::size_t freed = 0; freed < beyond; ++freed)
        EXPECT_EQ(ending_of(events, plugged[freed]), Ending::Disconnected);
}

INSTANTIATE_TEST_SUITE_P(Bench, Cap,
                         testing::Values(CapCase{"Seventeen", 17}, CapCase{"Eighteen", 18}),
                         [](const auto& info) { return std::string(info.param.name); });

// A pull frees a place as a hang-up does; a waiting port that is pulled leaves the list of those
// waiting and is never served.
TEST_F(Idle, APullWhileFullServesTheFirstWaitingAndAPulledWaitingPortIsForgotten) {
    start_with({});
    auto plugged = ports(18);
    engine.set_ports(plugged);
    ASSERT_TRUE(wait_connected(16));
    ASSERT_TRUE(engine.wait_for(
        [&](const Events& e) { return has<updater::PortWaiting>(e, plugged[17]); }));

    std::vector<std::string> listed = plugged;
    std::erase(listed, plugged[17]);  // the last waiting one is pulled
    std::erase(listed, plugged[3]);   // and a served one
    engine.set_ports(listed);
    ASSERT_TRUE(engine.wait_for([&](const Events& e) {
        return has<updater::PortGone>(e, plugged[17]) && has<updater::PortGone>(e, plugged[3]) &&
               connected_count(e) == 17;
    }));
    // One more place: nobody is waiting for it.
    links.hang_up(plugged[0]);
    ASSERT_TRUE(
        engine.wait_for([&](const Events& e) { return ending_of(e, plugged[0]).has_value(); }));
    ASSERT_TRUE(engine.wait_for_listings(3));

    const auto events = engine.events();
    EXPECT_EQ(ending_of(events, plugged[3]), Ending::Disconnected);
    EXPECT_EQ(opened(events).back(), plugged[16]);
    EXPECT_EQ(connected_count(events), 17u);
    EXPECT_FALSE(has<updater::Opening>(events, plugged[17]));
}

// A pull and a plug between two looks leave the count equal: both are seen all the same.
TEST_F(Idle, ASwapWithinOneLookIsSeen) {
    start_with({"/dev/ttyAMA0"});
    engine.set_ports({"/dev/ttyAMA0", "/dev/ttyUSB0"});
    ASSERT_TRUE(wait_connected(1));
    engine.set_ports({"/dev/ttyAMA0", "/dev/ttyUSB1"});
    ASSERT_TRUE(wait_connected(2));
    ASSERT_TRUE(
        engine.wait_for([](const Events& e) { return has<updater::PortGone>(e, "/dev/ttyUSB0"); }));
    const auto events = engine.events();
    EXPECT_EQ(opened(events), (std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyUSB1"}));
    EXPECT_EQ(ending_of(events, "/dev/ttyUSB0"), Ending::Disconnected);
    EXPECT_FALSE(has<updater::Opening>(events, "/dev/ttyAMA0"));  // present at the start
}

// A port still listed after its service is not served again until it leaves and comes back.
TEST_F(Idle, AServedPortIsServedAgainOnlyOnceItLeftAndCameBack) {
    start_with({});
    engine.set_ports({"/dev/ttyUSB0"});
    ASSERT_TRUE(wait_connected(1));
    links.hang_up("/dev/ttyUSB0");
    ASSERT_TRUE(
        engine.wait_for([](const Events& e) { return ending_of(e, "/dev/ttyUSB0").has_value(); }));
    ASSERT_TRUE(engine.wait_for_listings(3));
    EXPECT_EQ(connected_count(engine.events()), 1u);

    engine.set_ports({});
    ASSERT_TRUE(
        engine.wait_for([](const Events& e) { return has<updater::PortGone>(e, "/dev/ttyUSB0"); }));
    engine.set_ports({"/dev/ttyUSB0"});
    ASSERT_TRUE(wait_connected(2));
}

struct ComebackCase {
    const char* name;
    bool hung_up_first;  // the old service ended before the look, or the look cuts it
};

void PrintTo(const ComebackCase& c, std::ostream* out) { *out << c.name; }

class Comeback : public Idle, public testing::WithParamInterface<ComebackCase> {};

// A device pulled out and another plugged in under the same name within one look at the list (a
// hub reset, a brown-out, a bootloader that comes up quickly): the newcomer is served, and the
// old device's row goes before the new one's begins.
TEST_P(Comeback, ADeviceBackUnderTheSameNameWithinOneLookIsServed) {
    constexpr const char* port = "/dev/ttyUSB0";
    start_with({});
    engine.set_listed_ports({{port, 1}});
    ASSERT_TRUE(wait_connected(1));
    if (GetParam().hung_up_first) {
        links.hang_up(port);
        ASSERT_TRUE(
            engine.wait_for([&](const Events& e) { return ending_of(e, port).has_value(); }));
    }
    engine.set_listed_ports({{port, 2}});
    ASSERT_TRUE(wait_connected(2));

    const auto facts = facts_of(engine.events(), port);
    const auto ended = first_of<updater::Ended>(facts, 0);
    ASSERT_LT(ended, facts.size());
    EXPECT_EQ(std::get<updater::Ended>(facts[ended]).ending, Ending::Disconnected);
    const auto opened_again = first_of<updater::Opening>(facts, ended);
    EXPECT_LT(first_of<updater::PortGone>(facts, ended), opened_again);
    EXPECT_LT(opened_again, facts.size());
}

INSTANTIATE_TEST_SUITE_P(Look, Comeback,
                         testing::Values(ComebackCase{"AfterItsServiceEnded", true},
                                         ComebackCase{"WhileItWasServed", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every device that stays plugged for 300 ms or more is served, however the others come and go.
TEST_F(Idle, EveryDeviceOfAStormThatStaysPluggedIsServed) {
    start_with({});
    std::vector<std::string> listed;
    const auto storm = ports(12);
    for (std::size_t i = 0; i < storm.size(); ++i) {
        listed.push_back(storm[i]);
        // Those plugged two steps ago are pulled now, with the next plug in the same look.
        if (i >= 2) std::erase(listed, storm[i - 2]);
        engine.set_ports(listed);
        ASSERT_TRUE(engine.wait_for([&](const Events& e) {
            return has<updater::Connected>(e, storm[i]);
        })) << storm[i];
    }
    EXPECT_EQ(opened(engine.events()), storm);
}

// One port's life as its facts tell it: "Opening", "Ended disconnected", "PortGone"...
std::vector<std::string> told_of(const Events& events, const std::string& port) {
    std::vector<std::string> told;
    for (const auto& fact : facts_of(events, port)) {
        const auto* ended = std::get_if<updater::Ended>(&fact);
        told.push_back(ended ? "Ended " + std::string(updater::ending_name(ended->ending))
                             : fact_name(fact));
    }
    return told;
}

std::string joined(const std::vector<std::string>& texts) {
    std::string line;
    for (const auto& text : texts) line += (line.empty() ? "" : ", ") + text;
    return line;
}

enum class Act : std::uint8_t { Plug, Pull, HangUp, Stop };

struct Step {
    Act act;
    std::uint64_t plugging;         // Plug: the port is listed with this plugging
    std::vector<std::string> told;  // all the port's facts once the step has been taken
};

struct StatesCase {
    std::string name;
    friend void PrintTo(const StatesCase& row, std::ostream* out) { *out << row.name; }
    bool slow_to_end;  // the port's services outlast their cut until the device hangs up
    std::vector<Step> steps;
};

class PortStates : public Idle, public testing::WithParamInterface<StatesCase> {
protected:
    static constexpr const char* port = "/dev/ttyUSB0";
    // A service deaf to its cut ends only when its device hangs up.
    void TearDown() override { links.hang_up(port); }
};

// Each step is followed by two more looks at the ports, which must tell nothing more: a port is
// served only while it waits, and told gone once.
TEST_P(PortStates, TheFactsFollowThePortsState) {
    if (GetParam().slow_to_end) links.hold_past_cut(port);
    start_with({});
    for (const auto& step : GetParam().steps) {
        SCOPED_TRACE(joined(step.told));
        switch (step.act) {
            case Act::Plug:
                engine.set_listed_ports({{port, step.plugging}});
                break;
            case Act::Pull:
                engine.set_ports({});
                break;
            case Act::HangUp:
                links.hang_up(port);
                break;
            case Act::Stop:
                engine.stop();
                break;
        }
        ASSERT_TRUE(engine.wait_for([&](const Events& e) { return told_of(e, port) == step.told; }))
            << joined(told_of(engine.events(), port));
        if (step.act != Act::Stop) {
            ASSERT_TRUE(engine.wait_for_listings(2));
        }
        EXPECT_EQ(told_of(engine.events(), port), step.told);
    }
}

const std::vector<std::string> served{"Opening", "Connected"};
const std::vector<std::string> served_and_gone{"Opening", "Connected", "Ended disconnected",
                                               "PortGone"};
const std::vector<std::string> served_gone_served{"Opening",  "Connected", "Ended disconnected",
                                                  "PortGone", "Opening",   "Connected"};

INSTANTIATE_TEST_SUITE_P(
    Events, PortStates,
    testing::Values(StatesCase{"HungUpItIsServedAgainOnlyOnceItLeftAndCameBack",
                               false,
                               {{Act::Plug, 1, served},
                                {Act::HangUp, 0, {"Opening", "Connected", "Ended disconnected"}},
                                {Act::Pull, 0, served_and_gone},
                                {Act::Plug, 2, served_gone_served}}},
                    StatesCase{"PulledWhileServed",
                               false,
                               {{Act::Plug, 1, served}, {Act::Pull, 0, served_and_gone}}},
                    StatesCase{"PluggedAgainWithinOneLookWhileServed",
                               false,
                               {{Act::Plug, 1, served}, {Act::Plug, 2, served_gone_served}}},
                    StatesCase{"StoppedWhileServed",
                               false,
                               {{Act::Plug, 1, served},
                                {Act::Stop, 0, {"Opening", "Connected", "Ended stopped"}}}},
                    StatesCase{"BackWhileItsLastServiceEndsWaitsForThatEnd",
                               true,
                               {{Act::Plug, 1, served},
                                {Act::Pull, 0, served},
                                {Act::Plug, 2, served},
                                {Act::HangUp, 0, served_gone_served}}},
                    StatesCase{"BackAndAwayAgainWhileItsLastServiceEndsIsNotServed",
                               true,
                               {{Act::Plug, 1, served},
                                {Act::Pull, 0, served},
                                {Act::Plug, 2, served},
                                {Act::Pull, 0, served},
                                {Act::HangUp, 0, served_and_gone}}}),
    talvex::testing_support::CaseName());

// udev is asked on the engine thread, once per plugging, as the port appears; the service's
// Opening carries what it said. A port present at the start is never asked about.
TEST_F(Idle, TheUsbIdentityIsReadOnceAsThePortAppearsAndCarriedInOpening) {
    constexpr const char* port = "/dev/ttyUSB0";
    const talvex_sp::ListedPort console{"/dev/ttyAMA0", 0};
    start_with({console.path});
    engine.set_usb_identity(
        port, {.serial = "A1B2", .vendor = "0483", .product = "5740", .socket = "1.3"});
    engine.set_listed_ports({console, {port, 1}});
    ASSERT_TRUE(wait_connected(1));
    links.hang_up(port);
    ASSERT_TRUE(engine.wait_for([&](const Events& e) { return ending_of(e, port).has_value(); }));
    ASSERT_TRUE(engine.wait_for_listings(2));
    engine.set_usb_identity(
        port, {.serial = "C3D4", .vendor = "1a86", .product = "7523", .socket = "1.4"});
    engine.set_listed_ports({console, {port, 2}});
    ASSERT_TRUE(wait_connected(2));

    std::vector<updater::Opening> openings;
    for (const auto& fact : facts_of(engine.events(), port)) {
        if (const auto* opening = std::get_if<updater::Opening>(&fact))
            openings.push_back(*opening);
    }
    ASSERT_EQ(openings.size(), 2u);
    EXPECT_EQ(openings[0].usb_serial, "A1B2");
    EXPECT_EQ(openings[0].usb_vendor, "0483");
    EXPECT_EQ(openings[0].usb_product, "5740");
    EXPECT_EQ(openings[0].socket, "1.3");
    EXPECT_EQ(openings[1].usb_serial, "C3D4");
    EXPECT_EQ(openings[1].socket, "1.4");
    const auto reads = engine.identity_reads();
    ASSERT_EQ(reads.size(), 2u);
    for (const auto& read : reads) {
        EXPECT_EQ(read.port, port);
        EXPECT_TRUE(read.on_engine_thread);
    }
}

TEST_F(Idle, AFailedListingChangesNothing) {
    start_with({"/dev/ttyAMA0"});
    engine.fail_listing(true);
    ASSERT_TRUE(engine.wait_for_listings(2));
    engine.fail_listing(false);
    engine.set_ports({"/dev/ttyAMA0", "/dev/ttyUSB0"});
    ASSERT_TRUE(wait_connected(1));
    const auto events = engine.events();
    EXPECT_EQ(opened(events), std::vector<std::string>{"/dev/ttyUSB0"});
    EXPECT_FALSE(has<updater::PortGone>(events, "/dev/ttyAMA0"));
}

TEST_F(Idle, TheCountIsToldWhenItChanges) {
    start_with({"/dev/ttyAMA0"});
    engine.set_ports({"/dev/ttyAMA0", "/dev/ttyUSB0"});
    ASSERT_TRUE(wait_connected(1));
    const auto count = last_told<updater::PortCount>(engine.events());
    ASSERT_TRUE(count);
    EXPECT_EQ(count->count, 2u);
}

// The stop cuts every service: each ends Stopped, and run returns once all are joined.
TEST_F(Idle, StopEndsEveryServiceAsStopped) {
    start_with({});
    const auto plugged = ports(4);
    engine.set_ports(plugged);
    ASSERT_TRUE(wait_connected(4));
    engine.stop();
    EXPECT_TRUE(engine.finished());
    const auto events = engine.events();
    for (const auto& port : plugged) EXPECT_EQ(ending_of(events, port), Ending::Stopped) << port;
}

TEST_F(Idle, StopBeforeRunReturnsAtOnce) {
    engine.set_ports({});
    updater::EventQueue queue;
    auto environment = updater::Environment::real();
    environment.list_ports = [] { return std::optional<std::vector<talvex_sp::ListedPort>>{}; };
    environment.firmware_folder = engine.install.firmware().string();
    environment.wall = [] { return talvex::clock::wall_now() + std::chrono::seconds(1); };
    updater::Updater idle(environment);
    idle.stop();
    EXPECT_TRUE(idle.start(queue));
    idle.run(queue);  // returns: the stop came first
}

// With no image the ports wait; once an image is copied in, the port plugged meanwhile is served.
TEST_F(Idle, APortPluggedWithoutImagesIsServedOnceThereAreSome) {
    std::filesystem::remove(engine.install.firmware() / "p5.bin");
    start_with({});
    ASSERT_EQ(last_told<updater::FolderEmpty>(engine.events())->empty, true);
    engine.set_ports({"/dev/ttyUSB0"});
    ASSERT_TRUE(engine.wait_for_listings(2));
    engine.install.add_image("p5.bin", ModelNumber::VelkarDroneP5, {}, 256);
    engine.advance(std::chrono::seconds(1));  // it has settled
    ASSERT_TRUE(wait_connected(1));
    const auto events = engine.events();
    EXPECT_EQ(last_told<updater::FolderEmpty>(events)->empty, false);
    EXPECT_FALSE(has<updater::PortWaiting>(events, "/dev/ttyUSB0"));
}

}  // namespace

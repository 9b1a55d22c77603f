// Who the device is, and what its service does about its mode, on the scripted link.
#include <gtest/gtest.h>

#include <ostream>

#include "case_name.hpp"
#include "scripted_service.hpp"
#include "talvex/sha256.hpp"

namespace {

using namespace updater_test;
using talvex::system::DeviceType;
using talvex::system::ModelNumber;
using talvex::system::ModeUpdate;
using updater::Ending;

// With no device behind the link every request goes unanswered, so the service keeps asking until
// its window closes and ends with NoAnswer.
TEST(DeviceCheck, SilentDeviceIsAskedAsEveryKindInTurnForTheWholeWindow) {
    ScriptedService service(nullptr);
    EXPECT_EQ(service.serve().ending, Ending::NoAnswer);
    // One round is eight requests, with Tester filling the last two places: requests 6 and 7 both
    // go to Tester, and request 8 starts again at Drone.
    const std::vector<DeviceType> cycle{
        DeviceType::Drone,     DeviceType::Controller, DeviceType::Link,   DeviceType::LinkClient,
        DeviceType::BleClient, DeviceType::BleServer,  DeviceType::Tester, DeviceType::Tester};
    const auto& written = service.script.written();
    // More than 16 requests means two full rounds and the start of a third, so the loop below also
    // checks the wrap-around. A short run could otherwise pass without reaching it.
    ASSERT_GT(written.size(), 16u);
    for (std::size_t i = 0; i < written.size(); ++i) {
        const auto* request = std::get_if<talvex::protocol::Request>(&written[i].data);
        // get_if gives null when another kind of frame was written, so the test must stop here,
        // before the next line dereferences the pointer.
        ASSERT_NE(request, nullptr) << i;
        EXPECT_EQ(request->data_type, talvex::protocol::DataType::Information) << i;
        EXPECT_EQ(written[i].header.to, cycle[i % cycle.size()]) << i;
    }
    // Nothing named a model: nothing more is told than the port being open.
    EXPECT_EQ(service.timeline(), (std::vector<std::string>{"0 Opening", "0 Connected"}));
}

struct ModeCase {
    std::string name;
    // GoogleTest finds this friend by argument-dependent lookup and prints the row's name. It is
    // no data member, so the braces of a row still fill name, plan, ending, told and updated in
    // that order.
    friend void PrintTo(const ModeCase& row, std::ostream* out) { *out << row.name; }
    FlashPlan plan;
    Ending ending;
    std::vector<std::string> told;  // the fact names after Connected, repeats told once
    // Whether the device's memory holds the whole image at the end; true just for the rows that
    // end Completed.
    bool updated;
};

class DeviceMode : public testing::TestWithParam<ModeCase> {};

// Fact names in order, each run of one name given once.
std::vector<std::string> runs(const ScriptedService& service) {
    std::vector<std::string> names;
    for (const auto& event : service.events) {
        const auto name = fact_name(event.fact);
        // Only the previous name is compared, so a name that returns after a different one is
        // listed again. That is why InformationReceived can stand both near the start and at the
        // end of whole_update.
        if (names.empty() || names.back() != name) names.push_back(name);
    }
    return names;
}

TEST_P(DeviceMode, ActsOnTheModeTheDeviceReports) {
    const auto image = scripted_image(256);
    FlashMemory memory(image.data, GetParam().plan);
    ScriptedService service(flashing(memory, std::chrono::milliseconds(0)), image);
    EXPECT_EQ(service.serve().ending, GetParam().ending);
    const auto told = runs(service);
    // Opening and Connected are skipped by the begin() + 2 below, which would run past the end of
    // a shorter list.
    ASSERT_GE(told.size(), 2u);
    // The parentheses matter: they build a vector of strings from the iterator pair, where braces
    // would make a vector of two iterators.
    EXPECT_EQ(std::vector(told.begin() + 2, told.end()), GetParam().told);
    EXPECT_EQ(memory.holds_image(), GetParam().updated);
    // Where no model is identified this loop has nothing to check; the told list above already
    // pins that Identified is missing.
    for (const auto& identified : service.facts<updater::Identified>()) {
        EXPECT_EQ(identified.model, GetParam().plan.model);
        EXPECT_EQ(identified.device_version, GetParam().plan.version);
    }
}

ModeUpdate always(ModeUpdate mode, std::size_t) { return mode; }

FlashPlan answering(ModeUpdate mode, bool answers_once = true,
                    ModelNumber model = ModelNumber::VelkarDroneP5) {
    // The mode is captured by value because the plan, and the function in it, outlive this call's
    // parameters. The version keeps the plan's default.
    return FlashPlan{.model = model,
                     .mode = [mode](std::size_t n) { return always(mode, n); },
                     .answers_once = answers_once};
}

// The 256-byte image is 16 blocks, sent two to an update: the first update goes unasked and the
// other seven are each asked for, which collapses into the single Asked. The closing
// InformationReceived is the device's Complete.
const std::vector<std::string> whole_update{
    "InformationReceived", "Identified", "ImageChosen", "LocationAsked",      "Located",
    "LocationDone",        "FirstBlock", "Asked",       "InformationReceived"};

// Each told list shows how far the service got: an unknown model stops it before Identified, a
// model without an image before ImageChosen, and an unsuitable mode before LocationAsked.
INSTANTIATE_TEST_SUITE_P(
    Modes, DeviceMode,
    testing::Values(ModeCase{"ReadyIsUpdated", answering(ModeUpdate::Ready), Ending::Completed,
                             whole_update, true},
                    ModeCase{"ApplicationThenReadyInTheWindowIsUpdated",
                             FlashPlan{.mode =
                                           [](std::size_t n) {
                                               // The device must keep answering for the count to
                                               // reach 5, hence answers_once = false; the earlier
                                               // RunApplication answers must not settle the ending
                                               // while the window is open.
                                               return n < 5 ? ModeUpdate::RunApplication
                                                            : ModeUpdate::Ready;
                                           },
                                       .answers_once = false},
                             Ending::Completed, whole_update, true},
                    ModeCase{"ApplicationAsksForTheBootloader",
                             answering(ModeUpdate::RunApplication, false),
                             Ending::ApplicationMode,
                             {"InformationReceived", "Identified", "ImageChosen"},
                             false},
                    ModeCase{"CompleteIsAlreadyComplete",
                             answering(ModeUpdate::Complete, false),
                             Ending::AlreadyComplete,
                             {"InformationReceived", "Identified", "ImageChosen"},
                             false},
                    ModeCase{"FailedIsNotCompleted",
                             answering(ModeUpdate::Failed),
                             Ending::NotCompleted,
                             {"InformationReceived", "Identified", "ImageChosen"},
                             false},
                    ModeCase{"ModelWithoutImage",
                             answering(ModeUpdate::Ready, true, ModelNumber::VelkarDroneP6),
                             Ending::NoImageForModel,
                             {"InformationReceived", "Identified"},
                             false},
                    ModeCase{"AnswerNamingNoModelIsAnUnknownModel",
                             answering(ModeUpdate::Ready, true, ModelNumber::None),
                             Ending::UnknownModel,
                             {"InformationReceived"},
                             false}),
    talvex::testing_support::CaseName());

// 0xFFFF1005 is in no model table: the device answered all the same, so it is no silent device.
TEST(DeviceCheck, AnswerWithAModelNumberOffTheTableIsAnUnknownModel) {
    // Numbers travel lowest byte first: 05 10 FF FF reads as 0xFFFF1005, and E5 07 as 0x07E5, the
    // year 2021.
    const std::vector<std::uint8_t> payload = {
        0x01,                    // Ready
        0x05, 0x10, 0xFF, 0xFF,  // model number 0xFFFF1005
        0x05, 0x00, 0x01, 0x15,  // version 21.1.5
        0xE5, 0x07, 0x01, 0x01,  // 2021-1-1
    };
    // Every written frame gets this same answer 5 ms later, whichever device kind it was addressed
    // to, so the first one arrives at 5 ms.
    ScriptedService service([&payload](const Written&, LinkScript& script) {
        script.arrive_after(std::chrono::milliseconds(5),
                            talvex::protocol::Information::parse(payload));
    });
    EXPECT_EQ(service.serve().ending, Ending::UnknownModel);
    // Ready ends the window at once; nothing is told of a model.
    EXPECT_EQ(service.timeline(),
              (std::vector<std::string>{"0 Opening", "0 Connected", "5 InformationReceived"}));
}

TEST(DeviceCheck, CompleteIsAskedForTheWholeWindowAndEveryAnswerIsTold) {
    const auto image = scripted_image(256);
    FlashMemory memory(image.data, answering(ModeUpdate::Complete, false));
    ScriptedService service(flashing(memory, std::chrono::milliseconds(0)), image);
    EXPECT_EQ(service.serve().ending, Ending::AlreadyComplete);
    // Unlike Ready, Complete does not close the window early; the service goes on until 1,201 ms
    // have passed.
    EXPECT_EQ(service.script.now(), std::chrono::milliseconds(1201));
    const auto answers = service.facts<updater::InformationReceived>();
    // A loose lower bound: at one request every 1.5625 ms the window has room for several hundred
    // answers.
    EXPECT_GT(answers.size(), 100u);
    for (const auto& answer : answers) {
        EXPECT_FALSE(answer.in_transfer);
        EXPECT_EQ(answer.information.mode_update, ModeUpdate::Complete);
    }
    // The answers are told as they arrive, but the device is identified once, when the window is
    // over.
    EXPECT_EQ(service.times_of("Identified"), std::vector<std::int64_t>{1201});
}

TEST(DeviceCheck, TheImageChosenIsTheSnapshotsOwnWithItsHash) {
    const auto image = scripted_image(4'096);
    FlashMemory memory(image.data, FlashPlan{});
    ScriptedService service(flashing(memory, std::chrono::milliseconds(1)), image);
    // The ending is left unchecked here; the facts emitted on the way are what this test compares.
    service.serve();
    const auto chosen = service.facts<updater::ImageChosen>();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].file, "/firmware/p5.bin");
    EXPECT_EQ(chosen[0].version, image.header.version);
    EXPECT_EQ(chosen[0].sha256, talvex::sha256_hex(image.data));
    // 4,096 bytes in blocks of 16 make 256.
    EXPECT_EQ(chosen[0].block_count, 256);
    const auto identified = service.facts<updater::Identified>();
    ASSERT_EQ(identified.size(), 1u);
    // The default plan reports Ready, and the Identified fact has to carry that mode along.
    EXPECT_EQ(identified[0].mode, ModeUpdate::Ready);
}

}  // namespace

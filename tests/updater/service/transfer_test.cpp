// Sending an image to a device that is ready for it, on the scripted link: byte for byte, led by
// the device, with the resend rule making up for what the line loses.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "case_name.hpp"
#include "expectations.hpp"
#include "scripted_service.hpp"

namespace {

using namespace updater_test;
using namespace std::chrono_literals;
using talvex::protocol::DataType;
using updater::Ending;
using Indexes = std::vector<std::uint16_t>;

std::vector<talvex::protocol::Update> updates(const LinkScript& script) {
    std::vector<talvex::protocol::Update> found;
    for (const auto& written : script.written()) {
        if (const auto* update = std::get_if<talvex::protocol::Update>(&written.data)) {
            found.push_back(*update);
        }
    }
    return found;
}

Indexes update_indexes(const LinkScript& script) {
    Indexes indexes;
    for (const auto& update : updates(script)) indexes.push_back(update.index);
    return indexes;
}

Indexes first(const Indexes& indexes, std::size_t count) {
    return Indexes(indexes.begin(), indexes.begin() + std::min(count, indexes.size()));
}

// A device that leads the transfer from `image` as FlashMemory plays it.
struct Flashed {
    explicit Flashed(FlashPlan plan, std::size_t size = 4'096, std::chrono::milliseconds step = 1ms)
        : image(scripted_image(size)),
          memory(image.data, std::move(plan)),
          service(flashing(memory, step), image) {}

    talvex::file::EncryptedBinary image;
    FlashMemory memory;
    ScriptedService service;
};

TEST(Transfer, CompleteUpdateTellsEveryStepAndDeliversTheImageByteForByte) {
    Flashed flashed(FlashPlan{});
    auto& service = flashed.service;
    EXPECT_EQ(service.serve().ending, Ending::Completed);
    EXPECT_TRUE(flashed.memory.holds_image());
    EXPECT_TRUE(every_update_belongs(flashed.image.data, updates(service.script)));
    EXPECT_EQ(update_indexes(service.script).at(0), 0);
    // A device answering Ready at once is served without waiting out the 1,200 ms window.
    EXPECT_EQ(service.script.request_times_ms(DataType::UpdateLocation).at(0), 1);

    std::vector<std::string> told;
    for (const auto& event : service.events) {
        const auto name = fact_name(event.fact);
        if (told.empty() || told.back() != name) told.push_back(name);
    }
    EXPECT_EQ(told,
              (std::vector<std::string>{"Opening", "Connected", "InformationReceived", "Identified",
                                        "ImageChosen", "LocationAsked", "Located", "LocationDone",
                                        "FirstBlock", "Asked", "InformationReceived"}));
    // Each request for a block is told once, with where the transfer now is.
    const auto asked = service.facts<updater::Asked>();
    ASSERT_EQ(asked.size(), 127u);
    for (std::size_t i = 0; i < asked.size(); ++i) {
        EXPECT_EQ(asked[i].index, 2 * (i + 1)) << i;
        EXPECT_EQ(asked[i].of, 256);
        EXPECT_EQ(asked[i].resends, 0u);
    }
    const auto last = service.facts<updater::InformationReceived>().back();
    EXPECT_TRUE(last.in_transfer);
    EXPECT_EQ(last.information.mode_update, talvex::system::ModeUpdate::Complete);
}

// The device's Complete ends the transfer at once, wherever it comes; it counts as the update
// done only once the update holding the image's last bytes has gone out.
struct CompleteCase {
    std::string name;
    friend void PrintTo(const CompleteCase& row, std::ostream* out) { *out << row.name; }
    std::size_t image_size;
    std::uint16_t complete_at;  // the index of the update on which the device says Complete
    Ending ending;
};

class CompleteSaid : public testing::TestWithParam<CompleteCase> {};

TEST_P(CompleteSaid, CountsAsDoneOnlyOnceTheImagesEndWentOut) {
    const auto& row = GetParam();
    Flashed flashed(FlashPlan{.complete_at = row.complete_at}, row.image_size);
    EXPECT_EQ(flashed.service.serve().ending, row.ending);
    EXPECT_EQ(update_indexes(flashed.service.script).back(), row.complete_at);
    EXPECT_EQ(flashed.memory.holds_image(), row.ending == Ending::Completed);
    const auto told = flashed.service.facts<updater::InformationReceived>();
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back().information.mode_update, talvex::system::ModeUpdate::Complete);
}

INSTANTIATE_TEST_SUITE_P(
    Transfer, CompleteSaid,
    testing::Values(
        CompleteCase{"After40Of2560Blocks", 40'960, 40, Ending::EarlyComplete},
        CompleteCase{"OneUpdateShortOfTheEnd", 40'960, 2'556, Ending::EarlyComplete},
        CompleteCase{"OnTheLastUpdate", 40'960, 2'558, Ending::Completed},
        // 100 bytes: six whole blocks and a short seventh, which the update at 6 holds alone.
        CompleteCase{"BeforeTheShortLastBlock", 100, 4, Ending::EarlyComplete},
        CompleteCase{"OnTheShortLastBlock", 100, 6, Ending::Completed}),
    talvex::testing_support::CaseName());

TEST(Transfer, FirstLocationIsOnlyToldAndBlockZeroGoesFirst) {
    Flashed flashed(FlashPlan{.first_location = 120});
    EXPECT_EQ(flashed.service.serve().ending, Ending::Completed);
    const auto located = flashed.service.facts<updater::Located>();
    ASSERT_EQ(located.size(), 1u);
    EXPECT_EQ(located[0].location.index_block_next, 120);
    EXPECT_EQ(update_indexes(flashed.service.script).at(0), 0);
    EXPECT_TRUE(flashed.memory.holds_image());
}

TEST(Transfer, RepeatedIndexWaitsForTheResendIntervalThenRepeatsTheSameUpdate) {
    int repeats = 0;
    Flashed flashed(
        FlashPlan{.detour = [&repeats](std::uint16_t index) -> std::optional<std::uint16_t> {
            // Asks twice more for the block it was just sent, then carries on.
            if (index == 4 && repeats < 2) {
                ++repeats;
                return std::uint16_t{4};
            }
            return std::nullopt;
        }},
        1'024);
    auto& service = flashed.service;
    const auto end = service.serve();
    EXPECT_EQ(end.ending, Ending::Completed);
    EXPECT_EQ(first(update_indexes(service.script), 6), (Indexes{0, 2, 4, 4, 4, 6}));
    // Nothing goes out for a repeated index until 2,001 ms have passed without a write.
    const auto times = service.script.update_times_ms();
    EXPECT_EQ(times.at(3) - times.at(2), 2001);
    EXPECT_EQ(times.at(4) - times.at(3), 2001);
    // The resends count the two repeats of the resend rule, and no answer to a request.
    EXPECT_EQ(end.resends, 2u);
    EXPECT_EQ(service.facts<updater::Asked>().back().resends, 2u);
    EXPECT_TRUE(every_update_belongs(flashed.image.data, updates(service.script)));
    EXPECT_TRUE(flashed.memory.holds_image());
}

TEST(Transfer, GoingBackIsAnsweredAtOnce) {
    bool went_back = false;
    Flashed flashed(
        FlashPlan{.detour = [&went_back](std::uint16_t index) -> std::optional<std::uint16_t> {
            if (index == 6 && !std::exchange(went_back, true)) return std::uint16_t{2};
            return std::nullopt;
        }},
        1'024);
    EXPECT_EQ(flashed.service.serve().ending, Ending::Completed);
    EXPECT_EQ(first(update_indexes(flashed.service.script), 6), (Indexes{0, 2, 4, 6, 2, 8}));
    EXPECT_TRUE(every_update_belongs(flashed.image.data, updates(flashed.service.script)));
}

// The device asks for block 9 of a 100-byte image (7 blocks, the last one short). The image has
// no bytes there, so nothing may go out under index 9: the service keeps its last update and
// repeats it, under its own index, once the resend interval is over.
TEST(Transfer, BlockPastTheEndIsNeverAnsweredWithAnotherBlocksBytes) {
    bool asked_past_end = false;
    Flashed flashed(
        FlashPlan{.detour = [&asked_past_end](std::uint16_t index) -> std::optional<std::uint16_t> {
            if (index == 6 && !std::exchange(asked_past_end, true)) return std::uint16_t{9};
            return std::nullopt;
        }},
        100);
    EXPECT_EQ(flashed.service.serve().ending, Ending::Completed);
    EXPECT_EQ(update_indexes(flashed.service.script), (Indexes{0, 2, 4, 6, 6}));
    const auto times = flashed.service.script.update_times_ms();
    EXPECT_EQ(times.at(4) - times.at(3), 2001);
    EXPECT_TRUE(every_update_belongs(flashed.image.data, updates(flashed.service.script)));
    EXPECT_TRUE(flashed.memory.holds_image());
}

TEST(Transfer, GivesUpAtTheTransferLimitWhileBlocksStillFlow) {
    Flashed flashed(FlashPlan{.detour = [](std::uint16_t index) -> std::optional<std::uint16_t> {
                                  return static_cast<std::uint16_t>((index + 2) % 16);
                              },
                              .completes = false},
                    256, 100ms);
    EXPECT_EQ(flashed.service.serve().ending, Ending::TimeLimit);
    // The limit counts from the start of the transfer, after the 100 ms answer to Information.
    EXPECT_EQ(flashed.service.script.now(), std::chrono::milliseconds(100 + 300'001));
    EXPECT_GT(updates(flashed.service.script).size(), 2'900u);
    EXPECT_TRUE(every_update_belongs(flashed.image.data, updates(flashed.service.script)));
}

TEST(Transfer, UnpluggedInMidTransferThenPluggedInAgainIsServedFromTheStart) {
    Flashed pulled(FlashPlan{.unplug_at = 20}, 2'048);
    EXPECT_EQ(pulled.service.serve().ending, Ending::Disconnected);
    EXPECT_EQ(pulled.service.script.written_after_gone(), 0u);
    EXPECT_FALSE(pulled.memory.holds_image());

    Flashed again(FlashPlan{}, 2'048);
    EXPECT_EQ(again.service.serve().ending, Ending::Completed);
    EXPECT_EQ(update_indexes(again.service.script).at(0), 0);
    EXPECT_TRUE(again.memory.holds_image());
}

// About one frame in a hundred lost each way: each loss costs one resend interval, and the image
// still arrives byte for byte.
TEST(Transfer, LineLossesBothWaysAreMadeUpForByTheResendRule) {
    const auto image = scripted_image(9'600);
    FlashMemory memory(image.data, FlashPlan{});
    int heard = 0;
    int lost_in = 0;
    int lost_out = 0;
    ScriptedService service(
        [&](const Written& written, LinkScript& script) {
            ++heard;
            if (heard % 100 == 50) {
                ++lost_in;  // the frame never reaches the device
                return;
            }
            const auto answer = memory.hear(written.data);
            if (heard % 100 == 60) {
                ++lost_out;  // the device's answer never reaches the service
                return;
            }
            play(answer, script, 1ms);
        },
        image);
    EXPECT_EQ(service.serve().ending, Ending::Completed);
    EXPECT_GE(lost_in, 2);
    EXPECT_GE(lost_out, 2);
    EXPECT_TRUE(memory.holds_image());
    EXPECT_TRUE(every_update_belongs(image.data, updates(service.script)));
}

}  // namespace

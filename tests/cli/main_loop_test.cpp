// The main loop with real channels and a drawing that records what it was given.

#include "main_loop.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace cli {
namespace {

using namespace std::chrono_literals;
namespace channel = updater::channel;
using input::Event;
using Texts = screen::ScreenTexts;

struct Loop {
    std::shared_ptr<channel::Wakeup> wakeup = channel::Wakeup::create().value();
    std::pair<channel::Sender<Event>, channel::Receiver<Event>> input =
        channel::make<Event>(wakeup);
    std::pair<channel::Sender<std::string>, channel::Receiver<std::string>> model =
        channel::make<std::string>(wakeup);
    std::pair<channel::Sender<std::string>, channel::Receiver<std::string>> version =
        channel::make<std::string>(wakeup);
    std::pair<channel::Sender<std::string>, channel::Receiver<std::string>> progress =
        channel::make<std::string>(wakeup);
    std::pair<channel::Sender<std::string>, channel::Receiver<std::string>> status =
        channel::make<std::string>(wakeup);
    EngineReceivers engine{std::move(model.second), std::move(version.second),
                           std::move(progress.second), std::move(status.second)};

    std::optional<Error> run(const DrawScreen& draw) {
        return run_main_loop(draw, input.second, engine, *wakeup, screen::initial_texts());
    }
};

// Draws record the status text; the given drawing number sends a key press.
DrawScreen recording(std::vector<std::string>& statuses, channel::Sender<Event>& keys,
                     std::size_t key_at_drawing) {
    return [&statuses, &keys, key_at_drawing](const Texts& texts) -> std::optional<Error> {
        statuses.push_back(texts.status);
        if (statuses.size() == key_at_drawing) keys.send(input::KeyPress{"q"});
        return std::nullopt;
    };
}

TEST(MainLoop, ShowsQuickTextsOnePerPassInOrderAndKeepsTheLast) {
    Loop loop;
    for (const char* text : {"Connect to : /dev/ttyUSB0", "Connected", "Check update location"}) {
        loop.status.first.send(text);
    }
    std::vector<std::string> statuses;
    EXPECT_FALSE(loop.run(recording(statuses, loop.input.first, 5)).has_value());
    EXPECT_EQ(statuses, (std::vector<std::string>{
                            "Press any key to exit.", "Connect to : /dev/ttyUSB0", "Connected",
                            "Check update location", "Check update location"}));
}

TEST(MainLoop, KeepsTheLastTextsAndEndsByKeyAfterTheEngineIsGone) {
    Loop loop;
    loop.model.first.send("VelkarDroneP5");
    { auto gone = std::move(loop.model.first); }
    { auto gone = std::move(loop.status.first); }
    std::vector<std::string> models;
    const DrawScreen draw = [&](const Texts& texts) -> std::optional<Error> {
        models.push_back(texts.model);
        if (models.size() == 3) loop.input.first.send(input::KeyPress{"\r"});
        return std::nullopt;
    };
    EXPECT_FALSE(loop.run(draw).has_value());
    EXPECT_EQ(models,
              (std::vector<std::string>{"velkar_updater_cli", "VelkarDroneP5", "VelkarDroneP5"}));
}

struct EndCase {
    const char* name;
    std::optional<Event> queued;  // nothing: the input thread is gone
    std::optional<std::string> draw_error;
    std::string error;
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class LoopEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(LoopEnds, WithTheErrorThatStoppedIt) {
    const EndCase& c = GetParam();
    Loop loop;
    if (c.queued) {
        loop.input.first.send(*c.queued);
    } else {
        auto gone = std::move(loop.input.first);
    }
    const DrawScreen draw = [&](const Texts&) -> std::optional<Error> {
        if (c.draw_error) return Error{*c.draw_error};
        return std::nullopt;
    };
    const auto error = loop.run(draw);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->diagnostic, c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, LoopEnds,
    ::testing::Values(EndCase{"input_failure",
                              Event{input::InputFailure{"reading terminal input: I/O error"}},
                              std::nullopt, "reading terminal input: I/O error"},
                      EndCase{"input_thread_gone", std::nullopt, std::nullopt,
                              "reading terminal input: the input thread has stopped"},
                      EndCase{"drawing_fails", Event{input::Tick{}}, "drawing the screen: broken",
                              "drawing the screen: broken"}),
    [](const auto& info) { return std::string(info.param.name); });

// With nothing queued the loop sleeps; a text sent later wakes it and is drawn.
TEST(MainLoop, WakesForATextSentWhileItSleeps) {
    Loop loop;
    auto [drawn_sender, drawn] = channel::make<std::string>();
    const DrawScreen draw = [&, sender = std::make_shared<channel::Sender<std::string>>(
                                    std::move(drawn_sender))](const Texts& texts) {
        sender->send(texts.version);
        if (texts.version == "21.1.5 -> 21.3.28") loop.input.first.send(input::KeyPress{"x"});
        return std::optional<Error>{};
    };
    std::optional<Error> result = Error{"not ended"};
    std::thread runner([&] { result = loop.run(draw); });
    std::this_thread::sleep_for(50ms);  // let it fall asleep; the outcome is the same if not
    loop.version.first.send("21.1.5 -> 21.3.28");
    runner.join();
    EXPECT_FALSE(result.has_value());
    std::vector<std::string> versions;
    while (auto version = drawn.try_recv()) versions.push_back(*version);
    EXPECT_EQ(versions.back(), "21.1.5 -> 21.3.28");
}

}  // namespace
}  // namespace cli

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

// Drives run_main_loop with queued or later-sent texts and key presses, and checks which drawings
// it makes and how it ends. Loop owns a channel for input and one for each engine text, with a
// single wakeup shared by them, and lends the receiving ends to the loop under test. Tests send
// through the other ends, often from inside the drawing callback, so that a chosen drawing
// triggers the next step. A key press is what ends a run with success, so a test without a queued
// failure has to send one at some point.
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
    // Takes over the receiving halves of the four pairs, so it has to be declared after them, and
    // they after wakeup. From here on only the sending half of each of those pairs is of use.
    EngineReceivers engine{std::move(model.second), std::move(version.second),
                           std::move(progress.second), std::move(status.second)};

    talvex::Result<void> run(const DrawScreen& draw) {
        return run_main_loop(draw, input.second, engine, *wakeup, screen::initial_texts());
    }
    talvex::Result<void> run(const DrawScreen& draw, const LoopExtras& extras) {
        return run_main_loop(draw, input.second, engine, *wakeup, screen::initial_texts(), extras);
    }
};

// Draws record the status text; the given drawing number sends a key press.
DrawScreen recording(std::vector<std::string>& statuses, channel::Sender<Event>& keys,
                     std::size_t key_at_drawing) {
    // The vector and the sender are captured by reference and must outlive the returned drawing.
    // The text is stored before the size is compared, so drawings count from 1, and the equality
    // sends the key once only.
    return [&statuses, &keys, key_at_drawing](const Texts& texts) -> talvex::Result<void> {
        statuses.push_back(texts.status);
        if (statuses.size() == key_at_drawing) keys.send(input::KeyPress{"q"});
        return {};
    };
}

// Three texts are queued before the run, yet five drawings are expected: the initial text, each
// queued text in turn, and one more that repeats the last. The key goes out at the fifth, which
// leaves no sixth drawing.
TEST(MainLoop, ShowsQuickTextsOnePerPassInOrderAndKeepsTheLast) {
    Loop loop;
    for (const char* text : {"Connect to : /dev/ttyUSB0", "Connected", "Check update location"}) {
        loop.status.first.send(text);
    }
    std::vector<std::string> statuses;
    EXPECT_TRUE(loop.run(recording(statuses, loop.input.first, 5)).ok());
    EXPECT_EQ(statuses, (std::vector<std::string>{
                            "Press any key to exit.", "Connect to : /dev/ttyUSB0", "Connected",
                            "Check update location", "Check update location"}));
}

TEST(MainLoop, KeepsTheLastTextsAndEndsByKeyAfterTheEngineIsGone) {
    Loop loop;
    // Sent before its sender is dropped, so the text waits in a channel that is already closed
    // when the loop starts. Each sender moved into a block's local is destroyed at the closing
    // brace. The text must still be drawn, and two closed channels must not end the run.
    loop.model.first.send("VelkarDroneP5");
    { auto gone = std::move(loop.model.first); }
    { auto gone = std::move(loop.status.first); }
    std::vector<std::string> models;
    const DrawScreen draw = [&](const Texts& texts) -> talvex::Result<void> {
        models.push_back(texts.model);
        if (models.size() == 3) loop.input.first.send(input::KeyPress{"\r"});
        return {};
    };
    EXPECT_TRUE(loop.run(draw).ok());
    EXPECT_EQ(models,
              (std::vector<std::string>{"velkar_updater_cli", "VelkarDroneP5", "VelkarDroneP5"}));
}

struct EndCase {
    const char* name;
    std::optional<Event> queued;  // nothing: the input thread is gone
    // Without a value the drawing succeeds, and the expected error has to come from the input
    // side.
    std::optional<std::string> draw_error;
    std::string error;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class LoopEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(LoopEnds, WithTheErrorThatStoppedIt) {
    const EndCase& c = GetParam();
    Loop loop;
    if (c.queued) {
        loop.input.first.send(*c.queued);
    } else {
        // The local dies at the end of this block, which closes the input channel before the loop
        // starts.
        auto gone = std::move(loop.input.first);
    }
    const DrawScreen draw = [&](const Texts&) -> talvex::Result<void> {
        if (c.draw_error) return talvex::Error{*c.draw_error};
        return {};
    };
    const auto outcome = loop.run(draw);
    // Stops the test when the run succeeded, since the next line reads the error.
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error(), c.error);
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
    // The lambda's captures are const inside its body. Holding the sender through a shared_ptr
    // still lets the body send, and copies of the drawing share the one sender.
    const DrawScreen draw = [&, sender = std::make_shared<channel::Sender<std::string>>(
                                    std::move(drawn_sender))](const Texts& texts) {
        sender->send(texts.version);
        if (texts.version == "21.1.5 -> 21.3.28") loop.input.first.send(input::KeyPress{"x"});
        return talvex::Result<void>{};
    };
    // Starts as an error, so the later check passes only when the runner thread has stored a
    // successful outcome.
    talvex::Result<void> result = talvex::Error{"not ended"};
    std::thread runner([&] { result = loop.run(draw); });
    std::this_thread::sleep_for(50ms);  // let it fall asleep; the outcome is the same if not
    loop.version.first.send("21.1.5 -> 21.3.28");
    // Joining comes before result is read, because the runner thread writes it. The key that ends
    // the run is sent by the drawing that shows the new version, so a missed wake-up would keep
    // this waiting.
    runner.join();
    EXPECT_TRUE(result.ok());
    std::vector<std::string> versions;
    while (auto version = drawn.try_recv()) versions.push_back(*version);
    EXPECT_EQ(versions.back(), "21.1.5 -> 21.3.28");
}

// Every waiting row report is taken in one pass, so the rows drawn are never behind the bench.
TEST(MainLoop, DrawsTheRowsOfEveryReportTakenInAPass) {
    Loop loop;
    auto [devices_sender, devices] = channel::make<updater::PortReport>(loop.wakeup);
    for (const char* port : {"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB2"}) {
        devices_sender.send(updater::PortReport::status(port, std::string("Connect to : ") + port));
    }
    // A fourth report for a port that already has one: it has to change the middle row and not add
    // a row, so four reports give three rows.
    devices_sender.send(updater::PortReport::ended("/dev/ttyUSB1", "Failed to Connect"));
    std::vector<std::vector<updater::DeviceRow>> drawn;
    const DrawScreen draw = [&](const screen::ScreenState& state) -> talvex::Result<void> {
        drawn.push_back(state.devices);
        if (drawn.size() == 2) loop.input.first.send(input::KeyPress{"q"});
        return {};
    };
    EXPECT_TRUE(loop.run(draw, LoopExtras{.devices = &devices}).ok());
    ASSERT_EQ(drawn.size(), 2u);
    // The first drawing comes before any report is taken, although all four were queued before the
    // run.
    EXPECT_TRUE(drawn[0].empty());
    ASSERT_EQ(drawn[1].size(), 3u);
    EXPECT_EQ(drawn[1][1].status, "Failed to Connect");
    EXPECT_TRUE(drawn[1][1].ended);
}

// However fast texts come, two drawings are at least a frame apart.
TEST(MainLoop, DrawsAtMostOncePerFrame) {
    Loop loop;
    for (int i = 0; i < 6; ++i) loop.progress.first.send(std::to_string(i * 10) + ".00");
    std::vector<talvex::clock::Nanos> drawn_at;
    const DrawScreen draw = [&](const Texts&) -> talvex::Result<void> {
        drawn_at.push_back(talvex::clock::steady_now());
        if (drawn_at.size() == 6) loop.input.first.send(input::KeyPress{"q"});
        return {};
    };
    EXPECT_TRUE(loop.run(draw, LoopExtras{.frame_interval_ms = 40}).ok());
    // The run ends at the sixth drawing, which gives five gaps to check. The loop starts at 1
    // because each drawing is measured against the one before it.
    for (std::size_t i = 1; i < drawn_at.size(); ++i) {
        EXPECT_GE(drawn_at[i] - drawn_at[i - 1], 40ms) << "drawing " << i;
    }
}

// A key pressed while the next drawing waits for its frame ends the loop there and then.
TEST(MainLoop, AKeyEndsTheLoopWithoutWaitingForTheFrame) {
    Loop loop;
    loop.status.first.send("Connected");
    const auto start = std::chrono::steady_clock::now();
    std::thread presser([&] {
        std::this_thread::sleep_for(50ms);
        loop.input.first.send(input::KeyPress{"q"});
    });
    const DrawScreen draw = [](const Texts&) { return talvex::Result<void>{}; };
    // The frame lasts 600,000 ms, ten minutes, while the key comes after about 50 ms. The 60 s
    // limit below leaves room for a slow machine and still tells an immediate end from a wait for
    // the frame.
    EXPECT_TRUE(loop.run(draw, LoopExtras{.frame_interval_ms = 600'000}).ok());
    presser.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 60s);
}

// "No firmware files" names the folder, and goes once the engine says images are
// there.
TEST(MainLoop, NoFirmwareNoteGoesOnceAnImageIsThere) {
    Loop loop;
    loop.status.first.send("No firmware files");
    std::vector<std::pair<std::string, std::string>> drawn;
    const DrawScreen draw = [&](const screen::ScreenState& state) -> talvex::Result<void> {
        drawn.emplace_back(state.status, state.follow_up);
        // Each drawing sets up the next one. The tick after the second forces a redraw without a
        // new text, which must keep the note. The third sends the status that clears it, and the
        // fourth ends the run.
        if (drawn.size() == 2) {
            loop.input.first.send(input::Tick{});
        } else if (drawn.size() == 3) {
            loop.status.first.send("");
        } else if (drawn.size() == 4) {
            loop.input.first.send(input::KeyPress{"q"});
        }
        return {};
    };
    const LoopExtras extras{.firmware_folder = "/opt/velkar/firmware"};
    EXPECT_TRUE(loop.run(draw, extras).ok());
    using Drawn = std::pair<std::string, std::string>;
    EXPECT_EQ(drawn, (std::vector<Drawn>{
                         {"Press any key to exit.", ""},
                         {"No firmware files", "Looked in /opt/velkar/firmware"},
                         {"No firmware files", "Looked in /opt/velkar/firmware"},
                         {"Press any key to exit.", ""},
                     }));
}

}  // namespace
}  // namespace cli

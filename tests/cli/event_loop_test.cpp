// The terminal program's event loop with a real event queue and input channel, and a drawing that
// records what it was given.

#include "event_loop.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "service_script.hpp"
#include "updater/event_queue.hpp"

namespace cli {
namespace {

using namespace std::chrono_literals;
namespace channel = shell::channel;
using input::Event;
using presenter::TerminalView;

struct Loop {
    std::shared_ptr<channel::Wakeup> news = channel::Wakeup::create().value();
    std::shared_ptr<channel::Wakeup> input_wakeup = channel::Wakeup::create().value();
    std::pair<channel::Sender<Event>, channel::Receiver<Event>> input =
        channel::make<Event>(input_wakeup);
    updater::EventQueue queue{news};
    presenter::TerminalPresenter presenter{"Press any key to exit."};
    std::vector<std::string> recorded;

    talvex::Result<int> run(DrawView draw, std::int64_t frame_interval_ms = 33,
                            talvex::clock::Source clock = talvex::clock::steady_now) {
        EventLoopParts parts{
            .take_news =
                [this] {
                    for (const auto& event : queue.take_all()) {
                        presenter.take(event);
                        recorded.push_back(event.port);
                    }
                },
            .input = input.second,
            .news_wakeup = *news,
            .input_wakeup = *input_wakeup,
            .draw = std::move(draw),
            .clock = std::move(clock),
            .frame_interval_ms = frame_interval_ms,
        };
        return run_event_loop(presenter, parts);
    }
    void push(const std::vector<updater::ServiceEvent>& events) {
        for (const auto& event : events) queue.push(event);
    }
};

// Every event queued before a drawing is in the next one, however many there are: the screen
// is never more than one frame behind the engine.
TEST(EventLoop, TakesEveryQueuedEventInOnePass) {
    Loop loop;
    loop.push(updater_test::flashed("/dev/ttyUSB0", 1).events());
    std::vector<std::string> statuses;
    const auto outcome = loop.run([&](const TerminalView& view) -> talvex::Result<void> {
        statuses.push_back(view.single.status);
        if (statuses.size() == 2) loop.input.first.send(input::KeyPress{"q"});
        return {};
    });
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(*outcome, 0);
    EXPECT_EQ(statuses, (std::vector<std::string>{"Press any key to exit.", "Update Complete"}));
    // The record saw every fact but the progress the queue replaced with a later one.
    const auto events = updater_test::flashed("/dev/ttyUSB0", 1).events();
    const auto asked = std::ranges::count_if(events, [](const updater::ServiceEvent& event) {
        return std::holds_alternative<updater::Asked>(event.fact);
    });
    EXPECT_EQ(loop.recorded.size(), events.size() - static_cast<std::size_t>(asked) + 1);
}

TEST(EventLoop, ASignalEndsTheLoopWithItsNumber) {
    Loop loop;
    loop.input.first.send(input::ExitSignal{15});
    const auto outcome = loop.run([](const TerminalView&) { return talvex::Result<void>{}; });
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(*outcome, 15);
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
    const auto outcome = loop.run([&](const TerminalView&) -> talvex::Result<void> {
        if (c.draw_error) return talvex::Error{*c.draw_error};
        return {};
    });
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
                      EndCase{"drawing_fails", Event{input::KeyPress{"x"}},
                              "drawing the screen: broken", "drawing the screen: broken"}),
    [](const auto& info) { return std::string(info.param.name); });

// With nothing queued the loop sleeps; an event pushed later wakes it and is drawn.
TEST(EventLoop, WakesForAnEventPushedWhileItSleeps) {
    Loop loop;
    auto [drawn_sender, drawn] = channel::make<std::string>();
    auto sender = std::make_shared<channel::Sender<std::string>>(std::move(drawn_sender));
    talvex::Result<int> result = talvex::Error{"not ended"};
    std::thread runner([&] {
        result = loop.run([&](const TerminalView& view) {
            sender->send(view.single.status);
            if (view.single.status == "Connect to : /dev/ttyUSB0") {
                loop.input.first.send(input::KeyPress{"x"});
            }
            return talvex::Result<void>{};
        });
    });
    // The first drawing is made before anything is pushed.
    while (!drawn.try_recv()) std::this_thread::yield();
    loop.push(updater_test::ServiceScript("/dev/ttyUSB0").events());
    runner.join();
    EXPECT_TRUE(result.ok());
}

// However fast events come, two drawings are at least a frame apart.
TEST(EventLoop, DrawsAtMostOncePerFrame) {
    Loop loop;
    std::vector<talvex::clock::Nanos> drawn_at;
    const auto outcome = loop.run(
        [&](const TerminalView&) -> talvex::Result<void> {
            drawn_at.push_back(talvex::clock::steady_now());
            if (drawn_at.size() == 6) {
                loop.input.first.send(input::KeyPress{"q"});
            } else {
                loop.push({updater_test::at_ms(0, "/dev/ttyUSB0", updater::Connected{})});
            }
            return {};
        },
        40);
    EXPECT_TRUE(outcome.ok());
    for (std::size_t i = 1; i < drawn_at.size(); ++i) {
        EXPECT_GE(drawn_at[i] - drawn_at[i - 1], 40ms) << "drawing " << i;
    }
}

// An event that comes while the loop waits for the next drawing's turn is in that drawing, not
// the one after: the screen is at most one frame behind. The clock is the loop's first look
// inside that wait, where the event is pushed.
TEST(EventLoop, AnEventThatComesWhileTheFrameRunsIsInItsDrawing) {
    Loop loop;
    std::vector<std::string> statuses;
    int looks_since_drawing = 0;
    const auto clock = [&] {
        if (statuses.size() == 1 && ++looks_since_drawing == 2) {
            loop.push(updater_test::ServiceScript("/dev/ttyUSB0")
                          .ended(5, updater::Ending::NoAnswer)
                          .events());
        }
        return talvex::clock::steady_now();
    };
    const auto outcome = loop.run(
        [&](const TerminalView& view) -> talvex::Result<void> {
            statuses.push_back(view.single.status);
            if (statuses.size() == 1) {
                loop.push({updater_test::at_ms(0, "/dev/ttyUSB0", updater::Connected{})});
            } else {
                loop.input.first.send(input::KeyPress{"q"});
            }
            return {};
        },
        5, clock);
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(statuses,
              (std::vector<std::string>{"Press any key to exit.", "No answer from the device"}));
}

// A key pressed while the next drawing waits for its frame ends the loop there and then.
TEST(EventLoop, AKeyEndsTheLoopWithoutWaitingForTheFrame) {
    Loop loop;
    loop.push({updater_test::at_ms(0, "/dev/ttyUSB0", updater::Connected{})});
    auto [drawn_sender, drawn] = channel::make<int>();
    std::thread presser([&, &drawn = drawn] {
        while (!drawn.try_recv()) std::this_thread::yield();
        loop.input.first.send(input::KeyPress{"q"});
    });
    const auto outcome = loop.run(
        [&, &drawn_sender = drawn_sender](const TerminalView&) {
            drawn_sender.send(1);
            return talvex::Result<void>{};
        },
        600'000);
    presser.join();
    EXPECT_TRUE(outcome.ok());
}

// A resize signals the input without an event. Signalled while the frame runs, with the engine
// quiet, it still gets a drawing at the frame: the loop must not go to sleep waiting for news.
TEST(EventLoop, AResizeDuringTheFrameIsDrawnWithoutNews) {
    Loop loop;
    int drawings = 0;
    const auto outcome = loop.run(
        [&](const TerminalView&) -> talvex::Result<void> {
            if (++drawings == 1) {
                loop.input_wakeup->notify();
            } else {
                loop.input.first.send(input::KeyPress{"q"});
            }
            return {};
        },
        5);
    EXPECT_TRUE(outcome.ok());
    EXPECT_EQ(drawings, 2);
}

}  // namespace
}  // namespace cli

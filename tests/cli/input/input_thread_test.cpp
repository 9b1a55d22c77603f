// The input thread on a real pseudo-terminal: keys arrive as key presses, mouse reports never do,
// key after key is read, and a terminal that goes away ends it with a failure.

#include "input/input_thread.hpp"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <variant>

#include "talvex/unique_fd.hpp"

namespace cli::input {
namespace {

using namespace std::chrono_literals;
namespace channel = shell::channel;
using talvex::UniqueFd;

// A pseudo-terminal in raw mode with the input thread reading its far end.
class InputThreadOnPty : public ::testing::Test {
protected:
    void SetUp() override {
        int controller = -1;
        int terminal = -1;
        ASSERT_EQ(::openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
        // Ownership is taken before the next assertion, so a failure further down still leaves
        // both descriptors with an owner.
        controller_ = UniqueFd(controller);
        terminal_ = UniqueFd(terminal);
        termios raw{};
        // Without raw mode the terminal would hold bytes back until a line ends, turn "\r" into
        // "\n" and treat Ctrl-C as a signal character, so those keys would not arrive as typed.
        ASSERT_EQ(::tcgetattr(terminal, &raw), 0);
        ::cfmakeraw(&raw);
        ASSERT_EQ(::tcsetattr(terminal, TCSANOW, &raw), 0);
        // Both counters start at 0 and so are not readable; the loop sees a stop only once
        // TearDown writes to stop_.
        resize_ = UniqueFd(::eventfd(0, EFD_NONBLOCK));
        stop_ = UniqueFd(::eventfd(0, EFD_NONBLOCK));
        auto [sender, receiver] = channel::make<Event>(wakeup_);
        receiver_.emplace(std::move(receiver));
        // The sender moves into the thread, and mutable lets the loop use it as a non-const
        // object. The loop gets plain descriptor numbers while the fixture keeps ownership, so the
        // thread must be joined before the members are destroyed.
        thread_ = std::thread([this, events = std::move(sender)]() mutable {
            const talvex::clock::Source clock = talvex::clock::steady_now;
            run_input_loop({terminal_.get(), resize_.get(), stop_.get()}, clock, events, *wakeup_);
        });
    }

    // Raises stop_ first and joins second; the other way round the join would wait for a loop that
    // was never told to end. Destroying a thread that is still joinable would terminate the
    // program.
    void TearDown() override {
        const std::uint64_t one = 1;
        EXPECT_EQ(::write(stop_.get(), &one, sizeof one), static_cast<ssize_t>(sizeof one));
        // A test may have joined the thread already, and joining twice is an error.
        if (thread_.joinable()) thread_.join();
    }

    // A failed assertion here returns only from this helper; the test itself goes on to wait for
    // its event.
    void type(const std::string& bytes) {
        ASSERT_EQ(::write(controller_.get(), bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }

    // The next event, within a bound.
    std::optional<Event> next_event() {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < deadline) {
            Event event;
            // The channel is tried before each wait, so an event already queued is returned at
            // once. Waiting in slices of 100 ms lets the loop notice its 5 s deadline even if no
            // wakeup comes.
            if (receiver_->try_recv(event) == channel::RecvStatus::Value) return event;
            wakeup_->wait(100ms);
        }
        return std::nullopt;
    }

    UniqueFd controller_;
    UniqueFd terminal_;
    UniqueFd resize_;
    UniqueFd stop_;  // raised to end the thread
    std::shared_ptr<channel::Wakeup> wakeup_ = channel::Wakeup::create().value();
    std::optional<channel::Receiver<Event>> receiver_;
    std::thread thread_;
};

struct TypedCase {
    const char* name;
    std::string typed;
    std::string first_key;
};

void PrintTo(const TypedCase& c, std::ostream* out) { *out << c.name; }

class TypedKeys : public InputThreadOnPty, public ::testing::WithParamInterface<TypedCase> {};

// Only the first event is examined, so a mouse report passed on as a key would fail the case:
// "mouse_reports_skipped" types three reports before its "k".
TEST_P(TypedKeys, ArriveAsTheFirstKeyPress) {
    type(GetParam().typed);
    const auto event = next_event();
    ASSERT_TRUE(event.has_value());
    const auto* key = std::get_if<KeyPress>(&*event);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->sequence, GetParam().first_key);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TypedKeys,
    ::testing::Values(
        TypedCase{"letter", "a", "a"}, TypedCase{"enter", "\r", "\r"},
        TypedCase{"ctrl_c", "\x03", "\x03"}, TypedCase{"lone_escape_after_a_pause", "\x1b", "\x1b"},
        TypedCase{"arrow", "\x1b[B", "\x1b[B"}, TypedCase{"function_key", "\x1b[17~", "\x1b[17~"},
        TypedCase{"mouse_reports_skipped", "\x1b[<0;3;4M\x1b[<0;3;4m\x1b[<35;9;9Mk", "k"}),
    [](const auto& info) { return std::string(info.param.name); });

// The thread sleeps between keys and still reads each one that follows.
TEST_F(InputThreadOnPty, KeepsReadingKeyAfterKey) {
    for (const std::string typed : {"a", "b", "c"}) {
        // The next key is typed only after the last one has arrived, so the thread has to return
        // to reading each time instead of taking all three in one read.
        type(typed);
        const auto event = next_event();
        ASSERT_TRUE(event.has_value());
        const auto* key = std::get_if<KeyPress>(&*event);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->sequence, typed);
    }
}

TEST_F(InputThreadOnPty, ClosedTerminalEndsWithAFailure) {
    // Replacing the descriptor with an empty one closes the controlling side, which the input
    // thread sees as its terminal hanging up.
    controller_ = UniqueFd();
    const auto event = next_event();
    ASSERT_TRUE(event.has_value());
    const auto* failure = std::get_if<InputFailure>(&*event);
    ASSERT_NE(failure, nullptr);
    EXPECT_NE(failure->diagnostic.find("reading terminal input"), std::string::npos);
    // Nothing has raised stop_ yet, so this join returns only if the failure itself ended the
    // loop. TearDown then finds nothing left to join.
    thread_.join();  // it stopped by itself
}

}  // namespace
}  // namespace cli::input

// The engine's one way out: pushing never blocks, progress is squeezed, nothing else is lost.
#include "updater/event_queue.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace updater {
namespace {

// Progress for one port. The index is what tells one such fact from another in the summaries; the
// other two numbers stay fixed.
ServiceEvent asked(const std::string& port, std::uint16_t index) {
    return {port, {}, {}, Asked{index, 100, 0}};
}
ServiceEvent ended(const std::string& port) { return {port, {}, {}, Ended{Ending::Completed, 0}}; }
ServiceEvent first_block(const std::string& port) { return {port, {}, {}, FirstBlock{}}; }
// `in_transfer` decides whether a later information may replace this one: true allows it, false
// keeps both.
ServiceEvent information(const std::string& port, bool in_transfer = true) {
    return {port, {}, {}, InformationReceived{.information = {}, .in_transfer = in_transfer}};
}

// "port:kind[index]" for each event, to compare whole queues at a glance.
std::vector<std::string> summary(const std::vector<ServiceEvent>& events) {
    std::vector<std::string> lines;
    for (const auto& event : events) {
        std::string kind = std::holds_alternative<Asked>(event.fact)                 ? "asked"
                           : std::holds_alternative<Ended>(event.fact)               ? "ended"
                           : std::holds_alternative<FirstBlock>(event.fact)          ? "first"
                           : std::holds_alternative<InformationReceived>(event.fact) ? "info"
                                                                                     : "other";
        // The index shows which progress survived: after pushes of 1, 2 and 3, "a:asked3" proves
        // that the latest was kept, where a bare "asked" could be any of them.
        if (const auto* ask = std::get_if<Asked>(&event.fact)) kind += std::to_string(ask->index);
        lines.push_back(event.port + ":" + kind);
    }
    return lines;
}

// `taken` is written in the form summary() gives and lists the facts in the order the queue must
// hand them out.
struct QueueCase {
    const char* name;
    std::vector<ServiceEvent> pushed;
    std::vector<std::string> taken;
};

class EventQueueCases : public ::testing::TestWithParam<QueueCase> {};

TEST_P(EventQueueCases, KeepsEveryFactButTheOvertakenProgressAndInformation) {
    EventQueue queue;
    for (const auto& event : GetParam().pushed) queue.push(event);
    EXPECT_EQ(summary(queue.take_all()), GetParam().taken);
    // The first take must have emptied the queue, or facts would be delivered twice.
    EXPECT_TRUE(queue.take_all().empty());
}

// A newer progress or in-transfer information removes the older one of its kind and port and joins
// at the back. In the interleaved case a's asked1 gives way to asked2 and that to asked3, and its
// information is replaced twice, the last time after b's asked1; what is left is b:asked1, a:info,
// a:asked3. Progress and information of a port do not shield each other, nor do other ports, but
// another fact of the same port does: with first_block between them, asked1 and asked2 both stay.
INSTANTIATE_TEST_SUITE_P(
    Pushes, EventQueueCases,
    ::testing::Values(QueueCase{"ProgressReplacesProgress",
                                {asked("a", 1), asked("a", 2), asked("a", 3)},
                                {"a:asked3"}},
                      QueueCase{"OtherPortsDoNotSeparateProgress",
                                {asked("a", 1), asked("b", 1), asked("a", 2), asked("b", 2)},
                                {"a:asked2", "b:asked2"}},
                      QueueCase{"AFactOfThePortKeepsEarlierProgress",
                                {asked("a", 1), first_block("a"), asked("a", 2)},
                                {"a:asked1", "a:first", "a:asked2"}},
                      QueueCase{"EndedIsNeverReplaced",
                                {asked("a", 1), ended("a"), ended("a"), asked("a", 2)},
                                {"a:asked1", "a:ended", "a:ended", "a:asked2"}},
                      QueueCase{"InformationReplacesInformation",
                                {information("a"), information("a"), information("a")},
                                {"a:info"}},
                      QueueCase{"InterleavedInformationAndProgressKeepTheLatestOfEach",
                                {asked("a", 1), information("a"), asked("a", 2), information("a"),
                                 asked("b", 1), information("a"), asked("a", 3)},
                                {"b:asked1", "a:info", "a:asked3"}},
                      QueueCase{"TheDeviceChecksAnswersAreAllKept",
                                {information("a", false), information("a", false)},
                                {"a:info", "a:info"}},
                      QueueCase{
                          "AFactOfThePortKeepsEarlierInformation",
                          {information("a"), first_block("a"), information("a"), information("a")},
                          {"a:info", "a:first", "a:info"}},
                      QueueCase{"OtherFactsAreAllKept",
                                {first_block("a"), first_block("a"), ended("b")},
                                {"a:first", "a:first", "b:ended"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Replacement reaches only facts still queued. Once asked1 has been handed out, asked2 has nothing
// to replace and arrives as a fact of its own.
TEST(EventQueue, ProgressTakenIsNotReplaced) {
    EventQueue queue;
    queue.push(asked("a", 1));
    EXPECT_EQ(summary(queue.take_all()), std::vector<std::string>{"a:asked1"});
    queue.push(asked("a", 2));
    EXPECT_EQ(summary(queue.take_all()), std::vector<std::string>{"a:asked2"});
}

// One wake-up a batch: the pushes behind the first wait for the same take, and the first push
// after a take wakes the taker again, so nothing queued is ever left unseen.
TEST(EventQueue, WakesTheTakerOnceForEachBatch) {
    // Creating the wakeup can fail, so the test stops at the assertion before using its value. The
    // queue and the test then share the one object: the queue signals it and the test waits on it.
    auto wakeup = channel::Wakeup::create();
    ASSERT_TRUE(wakeup.ok());
    EventQueue queue(wakeup.value());
    queue.push(first_block("a"));
    queue.push(first_block("b"));
    // A wait of zero milliseconds does not block; it tells whether a wake-up is pending and uses
    // it up.
    EXPECT_TRUE(wakeup.value()->wait(std::chrono::milliseconds(0)));
    EXPECT_EQ(queue.take_all().size(), 2u);
    // Two pushes were made and one wake-up has been used, so a pending one here would mean that
    // the second push had signalled as well.
    EXPECT_FALSE(wakeup.value()->wait(std::chrono::milliseconds(0)));
    // The take above emptied the queue, so this push begins a new batch and has to signal again;
    // otherwise a taker that sleeps until woken would miss it.
    queue.push(first_block("a"));
    EXPECT_TRUE(wakeup.value()->wait(std::chrono::milliseconds(0)));
}

}  // namespace
}  // namespace updater

/*
 * Exercises the channel between a sender and a receiver, alone and with a wakeup shared by several
 * channels. Either end signals that it has left by being destroyed, so the tests move an end into
 * a short-lived local to make it leave at a known point.
 */
#include "shell/channel.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

namespace {

using shell::channel::RecvStatus;

// What is queued must be drained before the receiver hears of the departure: three values first,
// Disconnected only on the fourth try.
TEST(Channel, KeepsOrderAndDeliversWhatWasSentBeforeTheSenderLeft) {
    auto [sender, receiver] = shell::channel::make<std::string>();
    for (const char* text : {"Connect to : /dev/ttyUSB0", "Connected", "Update Complete"}) {
        ASSERT_TRUE(sender.send(text));
    }
    { auto gone = std::move(sender); }
    std::string value;
    std::vector<std::string> got;
    while (receiver.try_recv(value) == RecvStatus::Value) got.push_back(value);
    EXPECT_EQ(got, (std::vector<std::string>{"Connect to : /dev/ttyUSB0", "Connected",
                                             "Update Complete"}));
    EXPECT_EQ(receiver.try_recv(value), RecvStatus::Disconnected);
}

TEST(Channel, EmptyIsNotDisconnected) {
    auto [sender, receiver] = shell::channel::make<int>();
    int value = 0;
    EXPECT_EQ(receiver.try_recv(value), RecvStatus::Empty);
}

TEST(Channel, SendFailsOnceTheReceiverIsGoneEvenByAssignment) {
    auto [sender, receiver] = shell::channel::make<std::string>();
    // The assignment drops the first channel's receiver, which must count as leaving just as
    // destruction does.
    receiver = shell::channel::make<std::string>().second;
    EXPECT_FALSE(sender.send("Connected"));

    auto [other_sender, other_receiver] = shell::channel::make<std::string>();
    { auto gone = std::move(other_receiver); }
    EXPECT_FALSE(other_sender.send("Connected"));
}

// Both channels signal the same wakeup, so the receiver waits in one place and then asks each
// channel. The zero wait shows that nothing is signalled beforehand.
TEST(Channel, OneWakeupServesSeveralChannelsWithoutSpinning) {
    auto wakeup = updater::channel::Wakeup::create().value();
    auto [text_sender, text_receiver] = shell::channel::make<std::string>(wakeup);
    auto [number_sender, number_receiver] = shell::channel::make<int>(wakeup);
    EXPECT_FALSE(wakeup->wait(std::chrono::milliseconds(0)));

    std::thread sender([&number_sender = number_sender] { number_sender.send(7); });
    ASSERT_TRUE(wakeup->wait(std::chrono::seconds(5)));
    sender.join();
    EXPECT_EQ(text_receiver.try_recv(), std::nullopt);
    EXPECT_EQ(number_receiver.try_recv(), 7);

    { auto gone = std::move(text_sender); }  // a sender leaving wakes the receiver too
    ASSERT_TRUE(wakeup->wait(std::chrono::seconds(5)));
    std::string value;
    EXPECT_EQ(text_receiver.try_recv(value), RecvStatus::Disconnected);
}

}  // namespace

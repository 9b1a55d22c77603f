#include "main_loop.hpp"

#include <chrono>
#include <variant>

#include "screen/held_screen.hpp"

namespace cli {
namespace {

using updater::channel::Receiver;
using updater::channel::RecvStatus;

using Hold = void (screen::HeldScreen::*)(std::string);

bool take_text(Receiver<std::string>& receiver, screen::HeldScreen& held, Hold hold) {
    std::string text;
    if (receiver.try_recv(text) != RecvStatus::Value) return false;
    (held.*hold)(std::move(text));
    return true;
}

// At most one text from each channel, the status first; true when any arrived.
bool take_engine_texts(EngineReceivers& engine, screen::HeldScreen& held) {
    bool taken = take_text(engine.status, held, &screen::HeldScreen::status);
    taken |= take_text(engine.model, held, &screen::HeldScreen::model);
    taken |= take_text(engine.version, held, &screen::HeldScreen::version);
    taken |= take_text(engine.progress, held, &screen::HeldScreen::progress);
    return taken;
}

// Row reports are small and only their sum is drawn, so all waiting ones are taken at once.
bool take_row_reports(Receiver<updater::PortReport>* devices, updater::DeviceTable& table,
                      screen::ScreenState& state) {
    if (devices == nullptr) return false;
    bool taken = false;
    updater::PortReport report;
    while (devices->try_recv(report) == RecvStatus::Value) {
        taken = true;
        if (table.apply(report)) state.devices = table.rows();
    }
    return taken;
}

struct PassEnd {
    bool loop_over = false;
    talvex::Result<void> outcome;
};

PassEnd take_event(Receiver<input::Event>& events, bool& taken) {
    input::Event event;
    switch (events.try_recv(event)) {
        case RecvStatus::Empty:
            return {};
        case RecvStatus::Disconnected:
            return {true, talvex::Error{"reading terminal input: the input thread has stopped"}};
        case RecvStatus::Value:
            break;
    }
    taken = true;
    if (std::holds_alternative<input::KeyPress>(event)) return {true, {}};
    if (const auto* failure = std::get_if<input::InputFailure>(&event)) {
        return {true, talvex::Error{failure->diagnostic}};
    }
    return {};
}

// Until the next drawing is due, only input is taken, so a key press is never kept waiting.
// A wake-up spent here is given back, so the pass after it still sees that news arrived.
PassEnd pace(Receiver<input::Event>& events, const LoopExtras& extras,
             std::chrono::nanoseconds drawn_at, updater::channel::Wakeup& wakeup) {
    const auto due = drawn_at + std::chrono::milliseconds(extras.frame_interval_ms);
    bool woken = false;
    PassEnd end;
    for (auto now = extras.clock(); now < due && !end.loop_over; now = extras.clock()) {
        woken |= wakeup.wait(std::chrono::ceil<std::chrono::milliseconds>(due - now));
        bool taken = false;
        end = take_event(events, taken);
    }
    if (woken) wakeup.notify();
    return end;
}

}  // namespace

talvex::Result<void> run_main_loop(const DrawScreen& draw, Receiver<input::Event>& events,
                                   EngineReceivers& engine, updater::channel::Wakeup& wakeup,
                                   screen::ScreenTexts texts, const LoopExtras& extras) {
    screen::HeldScreen held(std::move(texts), extras.firmware_folder);
    updater::DeviceTable table;
    for (;;) {
        if (auto drawn = draw(held.state()); !drawn) return drawn;
        const auto drawn_at = extras.clock();
        bool taken = take_engine_texts(engine, held);
        taken |= take_row_reports(extras.devices, table, held.state());
        PassEnd end = take_event(events, taken);
        if (end.loop_over) return end.outcome;
        // A pass that took something may have left more queued, so only an empty pass sleeps.
        // Every send notifies after queueing, so nothing sent can be missed by this wait.
        if (!taken) wakeup.wait();
        end = pace(events, extras, drawn_at, wakeup);
        if (end.loop_over) return end.outcome;
    }
}

}  // namespace cli

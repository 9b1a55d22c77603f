#include "main_loop.hpp"

#include <variant>

namespace cli {
namespace {

using updater::channel::Receiver;
using updater::channel::RecvStatus;

bool take_text(Receiver<std::string>& receiver, std::string& held) {
    return receiver.try_recv(held) == RecvStatus::Value;
}

// At most one text from each channel; true when any arrived.
bool take_engine_texts(EngineReceivers& engine, screen::ScreenTexts& texts) {
    bool taken = take_text(engine.model, texts.model);
    taken |= take_text(engine.version, texts.version);
    taken |= take_text(engine.progress, texts.progress);
    taken |= take_text(engine.status, texts.status);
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

}  // namespace

talvex::Result<void> run_main_loop(const DrawScreen& draw, Receiver<input::Event>& events,
                                   EngineReceivers& engine, updater::channel::Wakeup& wakeup,
                                   screen::ScreenTexts texts) {
    for (;;) {
        if (auto drawn = draw(texts); !drawn) return drawn;
        bool taken = take_engine_texts(engine, texts);
        const PassEnd end = take_event(events, taken);
        if (end.loop_over) return end.outcome;
        // A pass that took something may have left more queued, so only an empty pass sleeps.
        // Every send notifies after queueing, so nothing sent can be missed by this wait.
        if (!taken) wakeup.wait();
    }
}

}  // namespace cli

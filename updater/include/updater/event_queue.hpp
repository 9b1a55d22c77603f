#pragma once
// The one way out of the engine: services and the idle engine push facts, a program's own thread
// takes them. Pushing never blocks and never fails, so a slow face can never slow a line.

#include <memory>
#include <mutex>
#include <vector>

#include "updater/service_events.hpp"
#include "updater/wakeup.hpp"

namespace updater {

class EventQueue {
public:
    // `wakeup` (may be null) is notified by a push that finds the queue empty: the taker takes
    // every event at once, so one wake-up stands for all that come before it takes them.
    explicit EventQueue(std::shared_ptr<channel::Wakeup> wakeup = nullptr);

    // Never blocks. An Asked or a transfer's InformationReceived not yet taken is dropped when a
    // newer one of the same kind and port comes, and only such facts of that port came in
    // between: a face that lags sees the latest progress and the latest Information only, so a
    // device that floods its line grows no queue. Every other fact is kept.
    void push(ServiceEvent event);
    // Every event pushed since the last call, in push order.
    std::vector<ServiceEvent> take_all();

private:
    std::mutex mutex_;
    std::vector<ServiceEvent> events_;
    std::shared_ptr<channel::Wakeup> wakeup_;
};

}  // namespace updater

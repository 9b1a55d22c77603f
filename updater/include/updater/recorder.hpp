#pragma once
// The update record folded from the engine's facts: one ServiceRecord per service of a port,
// handed over at that service's Ended. Nothing but the facts decides what a record says.

#include <functional>
#include <map>
#include <string>
#include <variant>

#include "updater/service_events.hpp"
#include "updater/service_record.hpp"

namespace updater::record {

class Recorder {
public:
    using Sink = std::function<void(const ServiceRecord&)>;

    explicit Recorder(Sink sink) : sink_(std::move(sink)) {}

    // Takes every event, in the order the queue gave them; facts of no service are passed over.
    void take(const ServiceEvent& event);
    // Whether the record reads this fact: a batch without one (progress alone) can skip it.
    static bool reads(const Fact& fact) {
        return std::holds_alternative<Opening>(fact) || std::holds_alternative<Identified>(fact) ||
               std::holds_alternative<ImageChosen>(fact) || std::holds_alternative<Ended>(fact);
    }

private:
    struct Open {
        ServiceRecord record;
        talvex::clock::Nanos opened_at{};
    };

    Sink sink_;
    std::map<std::string, Open> open_;  // by port, from Opening to Ended
};

}  // namespace updater::record

#pragma once
// One port's service on the scripted link and its fake clock, every fact it emits kept with the
// moment it was emitted: what the service tests look at.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue_snapshot.hpp"
#include "flash_memory.hpp"
#include "scripted_link.hpp"
#include "service/serve_port.hpp"
#include "updater/service_events.hpp"

namespace updater_test {

inline constexpr const char* scripted_port = "/dev/ttyUSB0";

// A moment of the script, in ms from its start.
inline Nanos at_ms(std::int64_t ms) { return std::chrono::milliseconds(ms); }

// What a P5 device says of itself in `mode`.
talvex::protocol::Information p5_information(talvex::system::ModeUpdate mode);

// "Opening", "Asked", ... for a fact.
std::string fact_name(const updater::Fact& fact);

// A P5 image of `size` bytes (21.3.28), its bytes counting up so that every block differs.
talvex::file::EncryptedBinary scripted_image(std::size_t size);

// What a FlashMemory answered, on the scripted link, `step` after what it answers.
void play(const FlashAnswer& answer, LinkScript& script, std::chrono::milliseconds step);
// Plays a FlashMemory on the scripted link: each answer arrives `step` after what it answers.
LinkScript::Device flashing(FlashMemory& memory, std::chrono::milliseconds step);

struct ScriptedService {
    // A catalogue holding `image` alone.
    explicit ScriptedService(LinkScript::Device device,
                             talvex::file::EncryptedBinary image = scripted_image(40'960));

    // Serves the port once; every fact emitted lands in `events`.
    updater::ServiceEnd serve();

    // "<ms> <fact name>" of every fact, in order.
    std::vector<std::string> timeline() const;
    // The moments (ms) of every fact of that name.
    std::vector<std::int64_t> times_of(const std::string& name) const;
    template <class Fact>
    std::vector<Fact> facts() const {
        std::vector<Fact> found;
        for (const auto& event : events) {
            if (const auto* fact = std::get_if<Fact>(&event.fact)) found.push_back(*fact);
        }
        return found;
    }

    LinkScript script;
    updater::Environment environment;
    updater::CatalogueSnapshot catalogue;
    std::vector<updater::ServiceEvent> events;
    Nanos opens_at{0};    // before then the port cannot be opened
    bool in_use = false;  // the port cannot be opened because another program holds it
    talvex_sp::CutSignal cut{};
    // The engine's cut, whose reason words the ending of a service cut short; none: a bare `cut`.
    const updater::ServiceCut* cut_by = nullptr;
    talvex_sp::UsbIdentity usb;  // what the engine read of the port when it appeared
    // Called after each fact is noted, e.g. to raise the cut at a given fact.
    std::function<void(const updater::Fact&)> on_fact;
};

}  // namespace updater_test

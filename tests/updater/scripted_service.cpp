/*
 * Runs the engine's port service against a LinkScript and records what it reports. The constructor
 * ties the environment's clock and link opening to the script, serve() runs the service and stamps
 * each emitted fact with the script's time, and the query methods read that record. The device
 * side can be a FlashMemory, whose answers are turned into scheduled arrivals.
 */
#include "scripted_service.hpp"

#include <array>

namespace updater_test {

std::string fact_name(const updater::Fact& fact) {
    // Indexed by the variant's position, so the names must follow the order of Fact's
    // alternatives. Too many names fail to compile, but too few leave null pointers at the end.
    static constexpr std::array<const char*, std::variant_size_v<updater::Fact>> names = {
        "Opening",       "Connected",     "InformationReceived", "Identified", "ImageChosen",
        "LocationAsked", "Located",       "LocationDone",        "FirstBlock", "Asked",
        "Ended",         "CatalogueRead", "FolderEmpty",         "PortCount",  "PortWaiting",
        "PortGone"};
    return names[fact.index()];
}

talvex::protocol::Information p5_information(talvex::system::ModeUpdate mode) {
    talvex::protocol::Information message{};
    message.mode_update = mode;
    message.model_number = talvex::system::ModelNumber::VelkarDroneP5;
    return message;
}

talvex::file::EncryptedBinary scripted_image(std::size_t size) {
    talvex::file::EncryptedBinary image;
    image.header.model_number = talvex::system::ModelNumber::VelkarDroneP5;
    image.header.version = {.build = 28, .minor = 3, .major = 21};
    image.data.resize(size);
    // The cast keeps the low byte: i = 36 gives 253 and i = 37 gives 260, stored as 4.
    // Neighbouring bytes always differ, so data shifted by one position does not match.
    for (std::size_t i = 0; i < size; ++i) image.data[i] = static_cast<std::uint8_t>(i * 7 + 1);
    image.path = "/firmware/p5.bin";
    image.loaded = true;
    return image;
}

void play(const FlashAnswer& answer, LinkScript& script, std::chrono::milliseconds step) {
    if (const auto* information = std::get_if<talvex::protocol::Information>(&answer)) {
        script.arrive_after(step, *information);
    } else if (const auto* location = std::get_if<talvex::protocol::UpdateLocation>(&answer)) {
        script.arrive_after(step, *location);
    } else if (std::holds_alternative<HangUp>(answer)) {
        // Takes effect at once, without `step`. An answer of any other kind schedules nothing,
        // which the engine sees as silence.
        script.gone_at(script.now());
    }
}

LinkScript::Device flashing(FlashMemory& memory, std::chrono::milliseconds step) {
    // The memory is held by reference and must outlive the script. With a step of 5 ms, a frame
    // written at 100 ms is answered at 105.
    return [&memory, step](const Written& written, LinkScript& script) {
        play(memory.hear(written.data), script, step);
    };
}

ScriptedService::ScriptedService(LinkScript::Device device, talvex::file::EncryptedBinary image)
    : script(std::move(device)) {
    environment.monotonic = script.clock();
    // Captures `this`, as the clock captures the script, so the service must stay at its address
    // once built.
    environment.open_link = [this](const std::string&, talvex_sp::CutSignal cut) {
        // Judged afresh at each opening: with opens_at at 3000 ms, a try at 2999 yields an
        // unconnected link and one at 3000 a connected one.
        const bool opens = script.now() >= opens_at && !in_use;
        return std::unique_ptr<talvex_sp::Link>(std::make_unique<ScriptedLink>(
            script, ScriptedOpening{.connected = opens, .in_use = in_use, .cut = cut}));
    };
    catalogue.images.push_back(updater::share_image(std::move(image)));
}

updater::ServiceEnd ScriptedService::serve() {
    const updater::Emit emit = [this](updater::Fact fact) {
        events.push_back({scripted_port, script.now(), {}, std::move(fact)});
        // The fact has been moved into `events`, so the callback is given the stored one.
        if (on_fact) on_fact(events.back().fact);
    };
    // Copied here rather than in the constructor, so a cut the test sets after construction is
    // used. Events are not cleared, and a second call adds to them on the same running clock.
    environment.cut = cut;
    return updater::serve_port({.port = scripted_port, .usb = usb, .cut = cut_by}, environment,
                               catalogue, emit);
}

std::vector<std::string> ScriptedService::timeline() const {
    std::vector<std::string> lines;
    for (const auto& event : events) {
        lines.push_back(std::to_string(LinkScript::ms(event.at)) + " " + fact_name(event.fact));
    }
    return lines;
}

std::vector<std::int64_t> ScriptedService::times_of(const std::string& name) const {
    std::vector<std::int64_t> times;
    for (const auto& event : events) {
        if (fact_name(event.fact) == name) times.push_back(LinkScript::ms(event.at));
    }
    return times;
}

}  // namespace updater_test

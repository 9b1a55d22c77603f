/*
 * Takes the device on one port from connecting to an outcome. `serve_device` opens the port,
 * `check_device_information` asks the device what it is, and the catalogue is then walked for
 * images of its model, where the reported mode decides between a transfer, a closing note and the
 * next image. Steps are told through `voice` as they happen, and where its answer is tested here,
 * false ends the service as Stopped. The record is filled in along the way, so an early return
 * leaves in it what was noted so far.
 */
#include "device_check.hpp"

#include <array>
#include <variant>

#include "line_wait.hpp"
#include "service_notes.hpp"
#include "talvex/protocol/data.hpp"
#include "transfer.hpp"

namespace updater {
namespace {

using talvex::system::DeviceType;
using talvex::system::ModeUpdate;

// Every kind of device of the family that can take an update; the tester is asked twice.
constexpr std::array<DeviceType, 8> addressee_cycle = {
    DeviceType::Drone,     DeviceType::Controller, DeviceType::Link,   DeviceType::LinkClient,
    DeviceType::BleClient, DeviceType::BleServer,  DeviceType::Tester, DeviceType::Tester,
};

// Asked both to end the information check early and to start the transfer; the two must agree, or
// a check could end early on a mode that is then not acted on.
bool ready_for_transfer(ModeUpdate mode) {
    return mode == ModeUpdate::Ready || mode == ModeUpdate::Update;
}

// Acts on the device's mode for one image of its model; empty means "look at the next image".
std::optional<Outcome> act_on_mode(talvex_sp::Link& link,
                                   const talvex::file::EncryptedBinary& image, ModeUpdate mode,
                                   Voice& voice, const Environment& environment,
                                   std::uint32_t& resends) {
    if (ready_for_transfer(mode)) return update(link, image, voice, environment, resends);
    if (mode == ModeUpdate::Complete) {
        return once_reported(voice.say(Note::UpdateComplete, "Update Complete"),
                             Outcome::Completed);
    }
    if (mode == ModeUpdate::RunApplication) {
        return once_reported(voice.say(Note::ReconnectBootloader, "Reconnect with bootloader mode"),
                             Outcome::NotCompleted);
    }
    // With no image left after this one, `serve_device` ends as NotCompleted.
    return std::nullopt;
}

// A port announced by udev may still be busy for a moment (another program probing it): it is
// tried again within the information window before it counts as failed.
std::unique_ptr<talvex_sp::Link> open_within_window(const std::string& port,
                                                    const Environment& environment) {
    // Fixed once before the loop, so all tries share one window instead of each getting its own.
    const auto give_up_at = over_at(environment.monotonic(), information_window_ms);
    for (;;) {
        auto link = environment.open_link(port);
        const auto now = environment.monotonic();
        // Tested after the try, so the port is tried at least once. Past the deadline the link
        // comes back unopened, and the caller has to ask is_connected() itself.
        if (link->is_connected() || now >= give_up_at) return link;
        // A link that never opened sleeps to the deadline it is given.
        wait_on_line(*link, std::min(now + open_retry, give_up_at), environment);
    }
}

}  // namespace

// Ends in one of three ways: with the information as soon as a mode ready for transfer is
// reported, with an Outcome when the device has gone or the voice says stop, or at the end of the
// window with the last information received. If none came, that is the value-initialised one, so
// the caller must check the model before using it.
std::variant<talvex::protocol::Information, Outcome> check_device_information(
    talvex_sp::Link& link, Voice& voice, const Environment& environment) {
    const auto& clock = environment.monotonic;
    const auto window_over_at = over_at(clock(), information_window_ms);
    talvex::protocol::Information information{};
    auto next_request_at = clock();
    std::size_t request_count = 0;
    for (;;) {
        // Nothing is written to a port whose device has gone.
        if (link.gone()) return disconnected(voice);
        if (const auto now = clock(); now >= next_request_at) {
            // The count wraps round the eight entries: request 0 goes to the Drone, 6 and 7 to the
            // Tester, 8 to the Drone again.
            link.request(addressee_cycle[request_count++ % addressee_cycle.size()],
                         talvex::protocol::DataType::Information);
            // Counted from this request, not from when it was due, so a late wake is not followed
            // by a burst of requests to catch up.
            next_request_at = now + request_wire_time;
        }
        const auto ends = take_messages(link, [&](const talvex::protocol::Data& data) {
            std::optional<std::variant<talvex::protocol::Information, Outcome>> ends;
            const auto* received = std::get_if<talvex::protocol::Information>(&data);
            if (received == nullptr) return ends;
            // Kept whatever the mode, since a later message replaces it and the end of the window
            // returns the latest.
            information = *received;
            if (!voice.say(Note::InformationInCheck,
                           "Received Information" + talvex::protocol::to_string(information))) {
                ends = Outcome::Stopped;
            } else if (ready_for_transfer(information.mode_update)) {
                ends = information;
            }
            return ends;
        });
        if (ends) return *ends;
        // Looked at after the messages were taken, so an answer that came in just as the window
        // closed still counts.
        if (clock() >= window_over_at) return information;
        // Sleeps no longer than to the next request or the end of the window, whichever is sooner.
        wait_on_line(link, std::min(next_request_at, window_over_at), environment);
    }
}

Outcome serve_device(const std::string& port, const Environment& environment,
                     const std::vector<talvex::file::EncryptedBinary>& catalogue, Voice& voice,
                     ServiceRecord& record) {
    if (!voice.say(Note::ConnectAttempt, "Connect to : " + port) ||
        !voice.say(Note::ConnectAttemptShort, "Connect to " + port)) {
        return Outcome::Stopped;
    }
    const auto link = open_within_window(port, environment);
    if (!link->is_connected()) {
        return once_reported(voice.say(Note::FailedToConnect, "Failed to Connect"),
                             Outcome::NotCompleted);
    }
    if (!voice.say(Note::Connected, "Connected")) return Outcome::Stopped;

    const auto checked = check_device_information(*link, voice, environment);
    if (const auto* ended = std::get_if<Outcome>(&checked)) return *ended;
    const auto& information = std::get<talvex::protocol::Information>(checked);
    // Noted before the model is looked at, so a device that reports no model is noted too.
    note_device(record, information);
    const auto model = information.model_number;
    if (model == talvex::system::ModelNumber::None) return Outcome::NotCompleted;
    if (!voice.model(talvex::system::to_string(model))) return Outcome::Stopped;

    // Tells the two endings after the loop apart: images that the mode did not let act, or no
    // image at all.
    bool model_found = false;
    for (const auto& image : catalogue) {
        // More than one image of the model may follow, so the walk goes on until one gives an
        // outcome.
        if (image.header.model_number != model) continue;
        model_found = true;
        note_image(record, image);
        if (!voice.version(talvex::system::to_dotted_string(information.version) + " -> " +
                           talvex::system::to_dotted_string(image.header.version))) {
            return Outcome::Stopped;
        }
        if (auto outcome = act_on_mode(*link, image, information.mode_update, voice, environment,
                                       record.resends)) {
            return *outcome;
        }
    }
    // For example, an image of the model was there but the device reported a mode that
    // `act_on_mode` has no answer to; the note about a missing file would be wrong then.
    if (model_found) return Outcome::NotCompleted;
    return once_reported(voice.say(Note::NoFirmwareForModel, "Can't find available firmware file"),
                         Outcome::NotCompleted);
}

}  // namespace updater

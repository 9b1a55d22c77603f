#include "device_check.hpp"

#include <array>
#include <variant>

#include "service_notes.hpp"
#include "stopwatch.hpp"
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

bool ready_for_transfer(ModeUpdate mode) {
    return mode == ModeUpdate::Ready || mode == ModeUpdate::Update;
}

// Acts on the device's mode for one image of its model; empty means "look at the next image".
std::optional<Outcome> act_on_mode(talvex_sp::Drone& link,
                                   const talvex::file::EncryptedBinary& image, ModeUpdate mode,
                                   Voice& voice, const talvex::clock::Source& monotonic,
                                   std::uint32_t& resends) {
    if (ready_for_transfer(mode)) return update(link, image, voice, monotonic, resends);
    if (mode == ModeUpdate::Complete) {
        return once_reported(voice.say(Note::UpdateComplete, "Update Complete"),
                             Outcome::Completed);
    }
    if (mode == ModeUpdate::RunApplication) {
        return once_reported(voice.say(Note::ReconnectBootloader, "Reconnect with bootloader mode"),
                             Outcome::NotCompleted);
    }
    return std::nullopt;
}

}  // namespace

std::optional<talvex::protocol::Information> check_device_information(
    talvex_sp::Drone& link, Voice& voice, const talvex::clock::Source& monotonic) {
    const Stopwatch since_start(monotonic);
    talvex::protocol::Information information{};
    for (std::size_t request_count = 0;; ++request_count) {
        link.request(addressee_cycle[request_count % addressee_cycle.size()],
                     talvex::protocol::DataType::Information);
        const auto data = link.check();
        if (const auto* received = std::get_if<talvex::protocol::Information>(&data)) {
            information = *received;
            if (!voice.say(Note::InformationInCheck,
                           "Received Information" + talvex::protocol::to_string(information))) {
                return std::nullopt;
            }
            if (ready_for_transfer(information.mode_update)) return information;
        }
        if (since_start.over(information_window_ms)) return information;
    }
}

Outcome serve_device(const std::string& port, const Environment& environment,
                     const std::vector<talvex::file::EncryptedBinary>& catalogue, Voice& voice,
                     ServiceRecord& record) {
    if (!voice.say(Note::ConnectAttempt, "Connect to : " + port) ||
        !voice.say(Note::ConnectAttemptShort, "Connect to " + port)) {
        return Outcome::Stopped;
    }
    auto link = environment.open_link(port);
    if (!link.is_connected()) {
        return once_reported(voice.say(Note::FailedToConnect, "Failed to Connect"),
                             Outcome::NotCompleted);
    }
    if (!voice.say(Note::Connected, "Connected")) return Outcome::Stopped;

    const auto information = check_device_information(link, voice, environment.monotonic);
    if (!information) return Outcome::Stopped;
    note_device(record, *information);
    const auto model = information->model_number;
    if (model == talvex::system::ModelNumber::None) return Outcome::NotCompleted;
    if (!voice.model(talvex::system::to_string(model))) return Outcome::Stopped;

    bool model_found = false;
    for (const auto& image : catalogue) {
        if (image.header.model_number != model) continue;
        model_found = true;
        note_image(record, image);
        if (!voice.version(talvex::system::to_dotted_string(information->version) + " -> " +
                           talvex::system::to_dotted_string(image.header.version))) {
            return Outcome::Stopped;
        }
        if (auto outcome = act_on_mode(link, image, information->mode_update, voice,
                                       environment.monotonic, record.resends)) {
            return *outcome;
        }
    }
    if (model_found) return Outcome::NotCompleted;
    return once_reported(voice.say(Note::NoFirmwareForModel, "Can't find available firmware file"),
                         Outcome::NotCompleted);
}

}  // namespace updater

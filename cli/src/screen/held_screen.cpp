/*
 * Decides what each new status does to the texts already on the single-device screen. A status may
 * replace the old one, go below it as a follow-up, or clear the last device's texts; the exact
 * wording of the status selects the case, so these strings must match what the engine sends.
 */
#include "screen/held_screen.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace cli::screen {
namespace {

constexpr std::string_view connect_prefix = "Connect to : ";
constexpr std::string_view waiting_for_device = "Waiting for connect New device.";
constexpr std::string_view no_firmware_files = "No firmware files";

// Why the engine left a device alone: the user has to act on these, so they stay readable.
constexpr std::array<std::string_view, 4> reasons = {
    "Reconnect with bootloader mode",
    "Can't find available firmware file",
    "Failed to Connect",
    updater::device_disconnected,
};

bool is_reason(std::string_view text) {
    return std::find(reasons.begin(), reasons.end(), text) != reasons.end();
}

}  // namespace

// initial_status_ is copied in the initialiser list, before the body moves `initial` away;
// image_found() needs it later.
HeldScreen::HeldScreen(ScreenTexts initial, std::string firmware_folder)
    : initial_status_(initial.status), firmware_folder_(std::move(firmware_folder)) {
    static_cast<ScreenTexts&>(state_) = std::move(initial);
}

void HeldScreen::status(std::string text) {
    // The engine's empty status says images are in the folder now.
    if (text.empty() && waiting_for_image()) {
        image_found();
        return;
    }
    // The waiting text goes under a reason instead of over it, so the reason stays until another
    // status comes.
    if (text == waiting_for_device && is_reason(state_.status)) {
        state_.follow_up = std::move(text);
        return;
    }
    // Cleared ahead of the cases below, since the empty-folder case sets a follow-up of its own.
    state_.follow_up.clear();
    if (text.starts_with(connect_prefix)) {
        state_.model.clear();
        state_.version.clear();
        state_.progress = "0.0";
    }
    if (text == no_firmware_files && !firmware_folder_.empty()) {
        state_.follow_up = "Looked in " + firmware_folder_;
    }
    state_.status = std::move(text);
}

bool HeldScreen::waiting_for_image() const { return state_.status == no_firmware_files; }

void HeldScreen::image_found() {
    // Without this check a late call would overwrite a device's status with the initial one.
    if (!waiting_for_image()) return;
    state_.status = initial_status_;
    state_.follow_up.clear();
}

}  // namespace cli::screen

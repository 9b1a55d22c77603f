#pragma once
// The texts the single-device screen holds, kept so that a device left alone still says why and
// a new device starts from a clean screen.

#include <string>

#include "screen/screen_state.hpp"

namespace cli::screen {

class HeldScreen {
public:
    // `firmware_folder` is named under "No firmware files"; empty when the engine could not tell.
    HeldScreen(ScreenTexts initial, std::string firmware_folder);

    // In one pass the status goes first: a new device's "Connect to : " clears the last device's
    // model, versions and gauge before its own texts, taken in the same pass, are held.
    void status(std::string text);
    void model(std::string text) { state_.model = std::move(text); }
    void version(std::string text) { state_.version = std::move(text); }
    void progress(std::string text) { state_.progress = std::move(text); }

    // True while the screen says the folder holds no image.
    bool waiting_for_image() const;
    // An image is in the folder now: the note about the empty folder goes.
    void image_found();

    ScreenState& state() { return state_; }
    const ScreenState& state() const { return state_; }

private:
    ScreenState state_;
    std::string initial_status_;
    std::string firmware_folder_;
};

}  // namespace cli::screen

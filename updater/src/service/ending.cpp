#include "updater/service_events.hpp"

namespace updater {

std::string_view ending_name(Ending ending) {
    switch (ending) {
        case Ending::Completed:
            return "completed";
        case Ending::AlreadyComplete:
            return "already_complete";
        case Ending::ApplicationMode:
            return "application_mode";
        case Ending::NoImageForModel:
            return "no_image_for_model";
        case Ending::NoAnswer:
            return "no_answer";
        case Ending::FailedToConnect:
            return "failed_to_connect";
        case Ending::PortInUse:
            return "port_in_use";
        case Ending::Disconnected:
            return "disconnected";
        case Ending::TimeLimit:
            return "time_limit";
        case Ending::NotCompleted:
            return "not_completed";
        case Ending::Stopped:
            return "stopped";
    }
    return "not_completed";
}

std::string_view ending_text(Ending ending) {
    switch (ending) {
        case Ending::Completed:
        case Ending::AlreadyComplete:
            return "Update Complete";
        case Ending::ApplicationMode:
            return "Reconnect with bootloader mode";
        case Ending::NoImageForModel:
            return "Can't find available firmware file";
        case Ending::NoAnswer:
            return "No answer from the device";
        case Ending::FailedToConnect:
        case Ending::PortInUse:
            return "Failed to Connect";
        case Ending::Disconnected:
            return "Device disconnected";
        case Ending::TimeLimit:
        case Ending::NotCompleted:
            return "Update not completed";
        case Ending::Stopped:
            return "Update stopped";
    }
    return "Update not completed";
}

}  // namespace updater

#pragma once
// Where the window shows how a service ended.

#include "updater/service_events.hpp"

namespace gui::presenter {

// The endings the page's status line shows: the device's last word, and what the technician
// must act on. The others go to the console trace only, and the status keeps its last text, as
// it always has.
constexpr bool on_status_line(updater::Ending ending) {
    using updater::Ending;
    return updater::is_complete(ending) || ending == Ending::EarlyComplete ||
           ending == Ending::ApplicationMode || ending == Ending::NoImageForModel ||
           ending == Ending::UnknownModel;
}

}  // namespace gui::presenter

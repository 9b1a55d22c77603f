#pragma once
// Devices for tests of the idle engine: each keeps its service busy, saying nothing, until its
// service is cut (its port pulled, or the engine stopping) or the test hangs it up. Nothing runs
// on a real line, so a bench of 18 costs nothing.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "talvex_sp/link.hpp"
#include "updater/wakeup.hpp"

namespace updater_test {

class HeldLinks {
public:
    // The engine's open_link.
    std::unique_ptr<talvex_sp::Link> open(const std::string& port, talvex_sp::CutSignal cut);
    // The device on `port` hangs up: its service ends, Disconnected, with the port still listed.
    void hang_up(const std::string& port);
    // The services of `port` opened from now on outlast their cut until the device hangs up: a
    // service slow to end, for what comes meanwhile.
    void hold_past_cut(const std::string& port);

private:
    std::shared_ptr<updater::channel::Wakeup> hang_up_of(const std::string& port);

    std::mutex mutex_;
    std::map<std::string, bool> past_cut_;
    std::map<std::string, std::shared_ptr<updater::channel::Wakeup>> hang_ups_;
};

}  // namespace updater_test

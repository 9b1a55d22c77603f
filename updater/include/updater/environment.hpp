#pragma once
// Everything the engine takes from the machine. Tests replace parts (fake clock, port list, link
// factory); the real ones are the defaults.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "talvex/clock.hpp"
#include "talvex/result.hpp"
#include "talvex_sp/hotplug.hpp"
#include "talvex_sp/link.hpp"
#include "talvex_sp/port_list.hpp"
#include "updater/service_record.hpp"

namespace updater {

struct Environment {
    talvex::clock::Source monotonic;                       // whole-ms limits
    std::function<void(std::chrono::milliseconds)> sleep;  // the pause of an empty folder
    talvex_sp::PortLister list_ports;                      // serial ports present
    // Hot-plug events; without them the port list is polled every 100 ms.
    std::function<talvex::Result<std::unique_ptr<talvex_sp::PortEvents>>()> open_port_events;
    std::function<std::unique_ptr<talvex_sp::Link>(const std::string& port)> open_link;
    std::function<std::optional<std::string>()> executable_path;  // firmware/ sits beside it
    std::function<void(const std::string& line)> trace;           // window face console trace
    // The longest single sleep before the engine looks at its clock again. The real clock never
    // jumps, so it sleeps right up to its next deadline; a test whose clock jumps ahead by hand
    // sets a short one.
    talvex::clock::Nanos longest_wait = talvex::clock::Nanos::max();
    std::function<void(const ServiceRecord&)> record;  // after each service; null: no record
    // The firmware folder to use instead of the one beside the program.
    std::optional<std::string> firmware_folder;

    static Environment real();
};

}  // namespace updater

#pragma once
// Everything the engine takes from the machine. Tests replace parts (fake clock, port list, link
// factory); the real ones are the defaults.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "talvex/clock.hpp"
#include "talvex_sp/drone.hpp"
#include "talvex_sp/port_list.hpp"
#include "updater/service_record.hpp"

namespace updater {

struct Environment {
    talvex::clock::Source monotonic;                       // whole-ms limits
    std::function<void(std::chrono::milliseconds)> sleep;  // the 100 ms poll pause
    talvex_sp::PortLister list_ports;                      // serial ports present
    std::function<talvex_sp::Drone(const std::string& port)> open_link;
    std::function<std::optional<std::string>()> executable_path;  // firmware/ sits beside it
    std::function<void(const std::string& line)> trace;           // window face console trace
    std::function<void(const ServiceRecord&)> record;  // after each service; null: no record
    std::optional<std::string> firmware_folder;  // the firmware folder to use instead of the one beside the program

    static Environment real();
};

}  // namespace updater

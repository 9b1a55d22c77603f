#pragma once
// --list-sockets: the hub sockets of the serial devices plugged now, in the form of the sockets
// file, so that a technician can plug one device into each socket and write the file from it.

#include <functional>
#include <string>
#include <vector>

#include "talvex_sp/socket_labels.hpp"

namespace command_line {

struct PluggedPort {
    std::string port;    // "/dev/ttyUSB0"
    std::string socket;  // empty where udev knows none
};

// The sockets file: $VELKAR_SOCKETS_FILE when set, so that a bench (or a test) can keep its
// labels elsewhere than /etc; otherwise /etc/velkar-updater/sockets.
std::string socket_labels_path();

// One line per port: "SOCKET LABEL  # PORT", the label only where the file gives one; a port
// without a socket gets a comment line that says so. In socket order, as the bench's rows are,
// the ports without a socket last; names that could steer a terminal are escaped.
std::string socket_lines(std::vector<PluggedPort> ports, const talvex_sp::SocketLabels& labels);

// The engine's socket labeller from the sockets file (none when the file is not there); an error
// names the line of the file that is wrong.
talvex::Result<std::function<std::string(const std::string& socket)>> socket_labeller();

// Lists the ports through udev and prints their lines; the status for the program to end with.
int list_sockets();

}  // namespace command_line

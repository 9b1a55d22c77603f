/*
 * Pairs plugged ports with their hub sockets and the labels a person gave them. list_sockets
 * gathers the ports, looks up the socket of each and has socket_lines sort and word them;
 * socket_labeller hands the same labels on as a function. Both find the labels through
 * socket_labels_path, which looks at the environment at each call.
 */
#include "socket_listing.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "faces/notices.hpp"
#include "faces/socket_order.hpp"
#include "talvex/text_escape.hpp"
#include "talvex_sp/port_list.hpp"
#include "talvex_sp/usb_identity.hpp"

namespace command_line {

std::string socket_labels_path() {
    const char* chosen = std::getenv("VELKAR_SOCKETS_FILE");
    // A variable set to nothing counts as not set.
    return chosen != nullptr && *chosen != '\0' ? chosen : talvex_sp::socket_labels_file;
}

std::string socket_lines(std::vector<PluggedPort> ports, const talvex_sp::SocketLabels& labels) {
    std::ranges::stable_sort(ports, [](const PluggedPort& a, const PluggedPort& b) {
        // With a socket missing, a goes first only if it alone has one. Two ports without a socket
        // compare as equal, so the stable sort keeps them in the order given.
        if (a.socket.empty() || b.socket.empty()) return !a.socket.empty() && b.socket.empty();
        return faces::socket_before(a.socket, b.socket);
    });
    using talvex::text::escaped;
    std::string lines;
    for (const auto& [port, socket] : ports) {
        if (socket.empty()) {
            lines += "# " + escaped(port) + ": no socket known (udev has no ID_PATH for it)\n";
            continue;
        }
        const auto label = labels.label(socket);
        lines +=
            escaped(socket) + (label ? " " + escaped(*label) : "") + "  # " + escaped(port) + "\n";
    }
    return lines;
}

int list_sockets() {
    const auto ports = talvex_sp::list_ports();
    if (!ports) {
        std::fprintf(stderr, "Error: the serial ports cannot be listed (udev)\n");
        return 1;
    }
    auto labels = talvex_sp::SocketLabels::read(socket_labels_path());
    if (!labels) std::fprintf(stderr, "%s\n", faces::labels_off(labels.error()).c_str());
    std::vector<PluggedPort> plugged;
    for (const auto& port : *ports) {
        plugged.push_back({port, talvex_sp::find_usb_identity(port).socket});
    }
    // Labels that fail to read do not stop the listing: the lines are built with a default
    // SocketLabels and still printed, but the status is 1.
    const std::string lines = socket_lines(plugged, labels ? *labels : talvex_sp::SocketLabels());
    std::fputs(lines.c_str(), stdout);
    return labels ? 0 : 1;
}

talvex::Result<std::function<std::string(const std::string& socket)>> socket_labeller() {
    auto labels = talvex_sp::SocketLabels::read(socket_labels_path());
    if (!labels) return talvex::Error{labels.error()};
    // The function owns the labels, so it stays usable after this call; an empty string stands for
    // no label.
    return std::function<std::string(const std::string&)>(
        [labels = std::move(*labels)](const std::string& socket) {
            return labels.label(socket).value_or("");
        });
}

}  // namespace command_line

#pragma once
// The labels a bench prints on its hub's sockets, from the optional file
// /etc/velkar-updater/sockets. Each line names one socket, as velkar_updater_cli --list-sockets
// prints it, then its label after spaces or tabs; the label is the rest of the line. A "#" begins
// a comment to the end of the line; blank lines are skipped:
//
//     # hub of bench 3, left to right
//     1.1   A1
//     1.2   A2    # the loose one
//
// A socket named twice, or without a label, is an error that names its line. Only a regular file
// of at most max_socket_labels_size bytes is read: anything else there is an error, never a hang.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "talvex/result.hpp"

namespace talvex_sp {

inline constexpr const char* socket_labels_file = "/etc/velkar-updater/sockets";
// Room for a thousand sockets with long labels and comments.
inline constexpr std::size_t max_socket_labels_size = 64 * 1024;

class SocketLabels {
public:
    SocketLabels() = default;  // no labels
    static talvex::Result<SocketLabels> parse(std::string_view text);
    // No labels when the file is not there.
    static talvex::Result<SocketLabels> read(const std::string& path = socket_labels_file);

    // The label of a socket, when the file gives it one.
    std::optional<std::string> label(std::string_view socket) const;

private:
    std::map<std::string, std::string, std::less<>> labels_;
};

}  // namespace talvex_sp

#include "talvex_sp/socket_labels.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace talvex_sp {
namespace {

constexpr std::string_view blanks = " \t\r";

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

talvex::Result<SocketLabels> SocketLabels::parse(std::string_view text) {
    SocketLabels labels;
    for (std::size_t number = 1; !text.empty(); ++number) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        line = trimmed(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        const auto gap = line.find_first_of(blanks);
        const std::string where = "line " + std::to_string(number) + ": ";
        if (gap == std::string_view::npos) {
            return talvex::Error{where + "the socket " + std::string(line) + " has no label"};
        }
        const std::string socket(line.substr(0, gap));
        if (!labels.labels_.emplace(socket, trimmed(line.substr(gap))).second) {
            return talvex::Error{where + "the socket " + socket + " is labelled twice"};
        }
    }
    return labels;
}

talvex::Result<SocketLabels> SocketLabels::read(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error) && !error) return SocketLabels();
    std::ifstream file(path);
    if (!file) return talvex::Error{path + ": cannot be read"};
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    auto labels = parse(text);
    if (!labels) return talvex::Error{path + ": " + labels.error()};
    return labels;
}

std::optional<std::string> SocketLabels::label(std::string_view socket) const {
    const auto found = labels_.find(socket);
    if (found == labels_.end()) return std::nullopt;
    return found->second;
}

}  // namespace talvex_sp

/*
 * Cuts a text at each separator into views, which last only as long as the caller's characters.
 */
#include "numbers.hpp"

namespace command_line {

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const auto at = text.find(separator);
        parts.push_back(text.substr(0, at));
        // An empty text still gives one empty part; "a," split at ',' gives "a" and "".
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

}  // namespace command_line

/*
 * Holds at most one text per kind of notice and lists those that are set, in the order of the
 * kinds.
 */
#include "updater/notices.hpp"

#include "talvex/text_escape.hpp"

namespace updater {

std::string labels_off(const std::string& why) {
    return "Hub socket labels are off: " + talvex::text::escaped(why);
}

void Notices::set(Notice kind, std::string text) {
    // A new text replaces the earlier one of its kind, and an empty text takes the notice away,
    // since lines skips it.
    texts_[static_cast<std::size_t>(kind)] = std::move(text);
}

std::vector<std::string> Notices::lines() const {
    std::vector<std::string> lines;
    for (const auto& text : texts_) {
        if (!text.empty()) lines.push_back(text);
    }
    return lines;
}

}  // namespace updater

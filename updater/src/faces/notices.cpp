#include "updater/notices.hpp"

namespace updater {

void Notices::set(Notice kind, std::string text) {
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

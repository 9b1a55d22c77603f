#pragma once
// Small checks shared by the engine's tests.

#include <algorithm>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "engine_harness.hpp"
#include "talvex/protocol/update.hpp"

namespace updater_test {

inline bool is_time_text(const std::string& text) {
    static const std::regex form(R"(-?\d+ sec / -?\d+ sec / -?\d+ sec)");
    return std::regex_match(text, form);
}

// The texts without the time estimates, whose number depends on how fast the line is.
inline std::vector<std::string> without_time_texts(std::vector<std::string> texts) {
    std::erase_if(texts, is_time_text);
    return texts;
}

// Every update carried the image's own bytes for its index: two blocks, fewer at the end.
inline bool every_update_belongs(const std::vector<std::uint8_t>& image,
                                 const std::vector<talvex::protocol::Update>& updates) {
    return std::all_of(updates.begin(), updates.end(), [&image](const auto& update) {
        const std::size_t start = std::size_t{update.index} * 16;
        if (start >= image.size()) return false;
        const std::size_t end = std::min(start + 32, image.size());
        return update.data == std::vector<std::uint8_t>(image.begin() + start, image.begin() + end);
    });
}

inline bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace updater_test

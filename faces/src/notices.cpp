/*
 * Turns facts about something switched off or moved into lines of text, and keeps the latest line
 * of each kind for as long as the object lives.
 */
#include "faces/notices.hpp"

#include "talvex/text_escape.hpp"
#include "updater/update_record.hpp"

namespace faces {

std::string labels_off(const std::string& why) {
    return "Hub socket labels are off: " + talvex::text::escaped(why);
}

std::string metrics_off(const std::string& why) {
    return "Metrics are off: " + talvex::text::escaped(why);
}

// Both record facts map to the same kind, so storing one replaces the other. Any other fact gives
// nullopt.
std::optional<NoticeLine> notice_of(const updater::Fact& fact) {
    if (const auto* off = std::get_if<updater::RecordsOff>(&fact)) {
        return NoticeLine{Notice::Records, updater::record::records_off(off->why)};
    }
    if (const auto* elsewhere = std::get_if<updater::RecordsElsewhere>(&fact)) {
        return NoticeLine{Notice::Records,
                          updater::record::records_elsewhere(elsewhere->path, elsewhere->why)};
    }
    if (const auto* off = std::get_if<updater::MetricsOff>(&fact)) {
        return NoticeLine{Notice::Metrics, metrics_off(off->why)};
    }
    if (const auto* off = std::get_if<updater::LabelsOff>(&fact)) {
        return NoticeLine{Notice::Labels, labels_off(off->why)};
    }
    return std::nullopt;
}

// The kind is the index into `texts_`, so each enumerator needs a slot there. Setting an empty
// text takes the line away.
void Notices::set(Notice kind, std::string text) {
    texts_[static_cast<std::size_t>(kind)] = std::move(text);
}

// Lines come in the order of the enumerators, not of arrival.
std::vector<std::string> Notices::lines() const {
    std::vector<std::string> lines;
    for (const auto& text : texts_) {
        if (!text.empty()) lines.push_back(text);
    }
    return lines;
}

}  // namespace faces

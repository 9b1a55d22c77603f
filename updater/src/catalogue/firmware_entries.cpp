#include "updater/firmware_entries.hpp"

#include <algorithm>
#include <chrono>

#include "catalogue/firmware_file.hpp"
#include "talvex/utf8.hpp"

namespace updater {
namespace {

// A file changed less than a second before a clock step back may settle up to two seconds on.
constexpr talvex::clock::Nanos longest_wait = std::chrono::seconds(2);

}  // namespace

std::vector<EntryLook> look_at_entries(const std::vector<std::string>& paths,
                                       const talvex::clock::Source& wall_now, const Sleep& sleep) {
    const auto look = [&wall_now](const std::string& path) {
        if (talvex::utf8::is_valid(path)) return look_at_file(path, wall_now()).look;
        EntryLook skipped;
        skipped.kind = EntryKind::NameNotUtf8;
        return skipped;
    };
    std::vector<EntryLook> looks;
    looks.reserve(paths.size());
    std::optional<talvex::clock::Nanos> all_settle_at;
    for (const auto& path : paths) {
        looks.push_back(look(path));
        if (looks.back().settles_at) {
            all_settle_at = std::max(all_settle_at.value_or(*looks.back().settles_at),
                                     *looks.back().settles_at);
        }
    }
    if (!all_settle_at) return looks;
    // One wait for all of them, however many there are.
    const auto wait = std::min<talvex::clock::Nanos>(*all_settle_at - wall_now(), longest_wait);
    if (wait > talvex::clock::Nanos::zero()) {
        sleep(std::chrono::ceil<std::chrono::milliseconds>(wait));
    }
    for (std::size_t i = 0; i < looks.size(); ++i) {
        if (looks[i].kind == EntryKind::NotSettled) looks[i] = look(paths[i]);
    }
    return looks;
}

}  // namespace updater

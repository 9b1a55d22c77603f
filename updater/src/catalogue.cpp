/*
 * Builds the list of usable images from the firmware folder and tells the voice what it finds.
 * load_catalogue() gathers the paths, has look_at_entries() inspect them, and keeps the looks that
 * carry an image. Files changed too recently get one shared wait and a second look; those that
 * still have a settling time set look_again_at for a later read. quoted_path() makes paths
 * printable for the notes.
 */
#include "catalogue.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "firmware_file.hpp"
#include "talvex/utf8.hpp"
#include "updater/quoted_path.hpp"

namespace updater {
namespace fs = std::filesystem;
namespace {

// A file changed less than a second before a clock step back may settle up to two seconds on.
constexpr talvex::clock::Nanos longest_wait = std::chrono::seconds(2);

}  // namespace

std::string quoted_path(std::string_view path) {
    std::string out = "\"";
    for (const char c : path) {
        // Plain char may be signed, which would make bytes from 0x80 up negative and catch them in
        // the control test below; as unsigned they pass through, so UTF-8 names stay readable.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    char escape[12];
                    std::snprintf(escape, sizeof escape, "\\u{%x}", byte);
                    out += escape;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// Gives exactly one look per path, in the same order, so callers can pair the two lists by index.
std::vector<EntryLook> look_at_entries(const std::vector<std::string>& paths,
                                       const talvex::clock::Source& wall_now, const Sleep& sleep) {
    const auto look = [&wall_now](const std::string& path) {
        if (talvex::utf8::is_valid(path)) return look_at_file(path, wall_now());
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
            // Keeps the latest time: with files settling 0.4 s and 1.3 s from now, one sleep of
            // 1.3 s covers both. With one 5 s away the sleep stops at 2 s.
            all_settle_at = std::max(all_settle_at.value_or(*looks.back().settles_at),
                                     *looks.back().settles_at);
        }
    }
    if (!all_settle_at) return looks;
    // One wait for all of them, however many there are.
    const auto wait = std::min<talvex::clock::Nanos>(*all_settle_at - wall_now(), longest_wait);
    if (wait > talvex::clock::Nanos::zero()) {
        // Rounds up, so 1.2 ms sleeps 2 ms; rounding down could wake before the file has settled.
        sleep(std::chrono::ceil<std::chrono::milliseconds>(wait));
    }
    // Runs even when no sleep was needed, since the time may have passed during the first looks.
    for (std::size_t i = 0; i < looks.size(); ++i) {
        if (looks[i].kind == EntryKind::NotSettled) looks[i] = look(paths[i]);
    }
    return looks;
}

Catalogue load_catalogue(const Environment& environment, Voice& voice) {
    Catalogue catalogue;
    const auto executable = environment.executable_path();
    if (executable) voice.say(Note::ExecutablePath, quoted_path(*executable));
    const auto folder = firmware_folder(environment);
    if (!folder) return catalogue;
    std::error_code error;
    const bool exists = fs::exists(*folder, error);
    voice.say(Note::FirmwareFolder,
              quoted_path(*folder) + " is Exists : " + (exists ? "true" : "false"));

    std::vector<std::string> paths;
    // A folder that cannot be opened gives no paths, and an error part-way ends the loop with the
    // entries read so far.
    fs::directory_iterator entries(*folder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        paths.push_back(*folder + "/" + entries->path().filename().string());
    }
    auto looks = look_at_entries(paths, talvex::clock::wall_now, environment.sleep);
    for (std::size_t i = 0; i < looks.size(); ++i) {
        if (looks[i].settles_at) {
            // Here the earliest time counts, so the next read comes as soon as one more file may
            // be ready.
            catalogue.look_again_at = std::min(
                catalogue.look_again_at.value_or(*looks[i].settles_at), *looks[i].settles_at);
        }
        if (!looks[i].image) continue;
        // The number is the position among accepted images: if the second of three files is
        // skipped, the others are 0 and 1.
        voice.say(Note::CatalogueEntry,
                  std::to_string(catalogue.images.size()) + " / Name: " + paths[i]);
        // The header has to be read before the image is moved into the catalogue.
        voice.say(Note::CatalogueHeader, talvex::file::to_string(looks[i].image->header));
        catalogue.images.push_back(std::move(*looks[i].image));
    }
    return catalogue;
}

}  // namespace updater

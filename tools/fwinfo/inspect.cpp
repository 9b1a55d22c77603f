/*
 * Puts the updater's findings about files into words. look_as_the_updater fetches one look per
 * path, and inspect turns each, in order, into a description if it holds an image and into a
 * refusal if it does not. The folder report shares look_as_the_updater, refusal and model_name, so
 * a change of wording here shows in both reports.
 */
#include "inspect.hpp"

#include <cstdio>
#include <cstring>
#include <thread>

#include "talvex/communication/detail/little_endian.hpp"
#include "talvex/file.hpp"
#include "updater/firmware_entries.hpp"

namespace fwinfo {
namespace {

using talvex::file::EncryptedBinary;
using updater::EntryKind;
using updater::EntryLook;

std::string hex32(std::uint32_t value) {
    // "0x", eight digits and the terminating zero make 11.
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

std::string model_line(const EncryptedBinary& image) {
    // The number is taken raw from the start of the data, lowest byte first, because model_name
    // must be able to print one that names no model: bytes 34 12 05 00 give 0x00051234.
    const auto stored = talvex::communication::detail::read_le<std::uint32_t>(image.data, 0);
    if (!talvex::system::model_number_from_u32(stored) || stored == 0) {
        return "  for: " + model_name(stored) + "; the updater matches it to no device\n";
    }
    return "  for: " + model_name(stored) + "\n";
}

std::string describe(const EncryptedBinary& image) {
    const std::size_t size = image.data.size();
    return "  " + to_string(image.header) + "\n" + "  size: " + std::to_string(size) + " bytes, " +
           std::to_string(talvex::file::block_count(size)) + " blocks of " +
           std::to_string(talvex::file::block_size) + " bytes\n" + model_line(image);
}

std::string never_opened(const char* what) {
    return std::string(what) + ", not an image file; the updater skips it without opening it";
}

}  // namespace

// Zero is tested separately, so it counts as no known model even where the conversion accepts it.
// model_line makes the same test and the two must agree, or an image could be shown with a model's
// name and yet as matching no device.
std::string model_name(std::uint32_t stored) {
    const auto model = talvex::system::model_number_from_u32(stored);
    if (!model || stored == 0) return "no known model (" + hex32(stored) + ")";
    return talvex::system::to_string(*model) + " (" + hex32(stored) + ")";
}

// An Image look falls through to the empty string at the end; callers test look.image first and
// come here only without one. The switch has no default, so a compiler can warn when a new
// EntryKind has no wording.
std::string refusal(const EntryLook& look) {
    switch (look.kind) {
        case EntryKind::Image:
            break;
        case EntryKind::NameNotUtf8:
            return "a name that is not UTF-8 text; the updater skips it";
        case EntryKind::Missing:
            return "missing: no such file";
        case EntryKind::DanglingLink:
            return "missing: a link to a file that is not there";
        case EntryKind::LinkLoop:
            return "a link loop: following the links never reaches a file; the updater skips it";
        case EntryKind::Folder:
            return "a folder, not an image file";
        case EntryKind::Fifo:
            return never_opened("a FIFO (named pipe)");
        case EntryKind::CharacterDevice:
            return never_opened("a character device");
        case EntryKind::BlockDevice:
            return never_opened("a block device");
        case EntryKind::Socket:
            return never_opened("a socket");
        case EntryKind::Unreadable:
            // Error 0 means there is no system error to name, and strerror(0) would give a
            // misleading text such as "Success".
            return look.error == 0 ? "unreadable: the file could not be read whole"
                                   : std::string("unreadable: ") + std::strerror(look.error);
        case EntryKind::TooSmall:
            return "too small: " + std::to_string(look.size) +
                   " bytes; an image is a 16-byte header and at least one byte more";
        case EntryKind::TooLarge:
            return "too large: " + std::to_string(look.size) + " bytes; images of " +
                   std::to_string(talvex::file::max_image_size) +
                   " bytes or more cannot be addressed with 16-bit block indexes, so the "
                   "updater skips them";
        case EntryKind::NotSettled:
            return "not settled yet: it is still being written; the updater takes it once it has "
                   "stayed unchanged for a second";
    }
    return {};
}

std::vector<EntryLook> look_as_the_updater(const std::vector<std::string>& paths) {
    // The pause blocks the calling thread, which is why callers hand over their whole list in one
    // call instead of going file by file.
    return updater::look_at_entries(
        paths, talvex::clock::wall_now,
        [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); });
}

std::vector<std::variant<Described, Refused>> inspect(const std::vector<std::string>& paths) {
    const auto looks = look_as_the_updater(paths);
    std::vector<std::variant<Described, Refused>> results;
    // Results keep the order of the paths; inspect_files pairs them by index.
    for (const auto& look : looks) {
        if (look.image) {
            results.emplace_back(Described{describe(*look.image)});
        } else {
            results.emplace_back(Refused{refusal(look)});
        }
    }
    return results;
}

std::variant<Described, Refused> inspect(const std::string& path) {
    // front() needs a result to be there, which holds because one path gives one look.
    return inspect(std::vector<std::string>{path}).front();
}

}  // namespace fwinfo

#include "catalogue.hpp"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace updater {
namespace fs = std::filesystem;
namespace {

bool is_valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, code = lead & 0x07;
        } else {
            return false;
        }
        if (i + extra >= text.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

}  // namespace

std::string quoted_path(std::string_view path) {
    std::string out = "\"";
    for (const char c : path) {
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

std::string folder_beside(const std::string& executable) {
    return (fs::path(executable).parent_path() / "firmware").string();
}

std::optional<talvex::file::EncryptedBinary> read_image(const std::string& path) {
    if (!is_valid_utf8(path)) return std::nullopt;
    talvex::file::EncryptedBinary image;
    // Images past 65,536 blocks cannot be addressed by the 16-bit block index: sending them
    // would wrap around to the start, so they are left out like an unreadable file.
    if (!image.read(path) || !talvex::file::is_addressable(image.data.size())) return std::nullopt;
    return image;
}

std::vector<talvex::file::EncryptedBinary> load_catalogue(const ExecutablePath& executable_path,
                                                          Voice& voice) {
    std::vector<talvex::file::EncryptedBinary> catalogue;
    const auto executable = executable_path();
    if (!executable) return catalogue;
    voice.say(Note::ExecutablePath, quoted_path(*executable));

    const std::string folder = folder_beside(*executable);
    std::error_code error;
    const bool exists = fs::exists(folder, error);
    voice.say(Note::FirmwareFolder,
              quoted_path(folder) + " is Exists : " + (exists ? "true" : "false"));

    fs::directory_iterator entries(folder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const std::string path = folder + "/" + entries->path().filename().string();
        auto image = read_image(path);
        if (!image) continue;
        voice.say(Note::CatalogueEntry, std::to_string(catalogue.size()) + " / Name: " + path);
        voice.say(Note::CatalogueHeader, talvex::file::to_string(image->header));
        catalogue.push_back(std::move(*image));
    }
    return catalogue;
}

}  // namespace updater

#include "catalogue.hpp"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "talvex/utf8.hpp"

namespace updater {
namespace fs = std::filesystem;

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

std::vector<talvex::file::EncryptedBinary> load_catalogue(const ExecutablePath& executable_path,
                                                          Voice& voice) {
    std::vector<talvex::file::EncryptedBinary> catalogue;
    const auto executable = executable_path();
    if (!executable) return catalogue;
    voice.say(Note::ExecutablePath, quoted_path(*executable));

    const std::string folder = (fs::path(*executable).parent_path() / "firmware").string();
    std::error_code error;
    const bool exists = fs::exists(folder, error);
    voice.say(Note::FirmwareFolder,
              quoted_path(folder) + " is Exists : " + (exists ? "true" : "false"));

    fs::directory_iterator entries(folder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const std::string path = folder + "/" + entries->path().filename().string();
        if (!talvex::utf8::is_valid(path)) continue;
        talvex::file::EncryptedBinary image;
        // Images past 65,536 blocks cannot be addressed by the 16-bit block index: sending them
        // would wrap around to the start, so they are left out like an unreadable file.
        if (!image.read(path) || !talvex::file::is_addressable(image.data.size())) continue;
        voice.say(Note::CatalogueEntry, std::to_string(catalogue.size()) + " / Name: " + path);
        voice.say(Note::CatalogueHeader, talvex::file::to_string(image.header));
        catalogue.push_back(std::move(image));
    }
    return catalogue;
}

}  // namespace updater

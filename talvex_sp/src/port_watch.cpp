// Skips the udev listing while the tty class folder stays as it was.

#include <dirent.h>

#include <cerrno>
#include <memory>
#include <utility>

#include "talvex_sp/port_list.hpp"

namespace talvex_sp {
namespace {

struct DirClose {
    void operator()(DIR* folder) const { closedir(folder); }
};

// The folder's entry names in the kernel's order, or empty when it cannot be read.
std::optional<std::vector<std::string>> entry_names(const std::string& folder_path) {
    const std::unique_ptr<DIR, DirClose> folder(opendir(folder_path.c_str()));
    if (!folder) return std::nullopt;
    std::vector<std::string> names;
    while (true) {
        errno = 0;
        const dirent* entry = readdir(folder.get());
        if (entry == nullptr) break;
        names.emplace_back(entry->d_name);
    }
    // A listing cut short by an error must not pass for an unchanged folder.
    if (errno != 0) return std::nullopt;
    return names;
}

struct Watch {
    std::string class_folder;
    PortLister list;
    std::optional<std::vector<std::string>> names_seen;
    std::vector<std::string> ports_seen;
};

}  // namespace

PortLister watched_port_lister(std::string class_folder, PortLister list) {
    auto watch = std::make_shared<Watch>(Watch{std::move(class_folder), std::move(list), {}, {}});
    return [watch]() -> std::optional<std::vector<std::string>> {
        auto names = entry_names(watch->class_folder);
        if (names && watch->names_seen == names) return watch->ports_seen;
        auto ports = watch->list();
        // Only a successful listing is remembered, so a failure is retried at the next call.
        watch->names_seen = ports ? std::move(names) : std::nullopt;
        if (ports) watch->ports_seen = *ports;
        return ports;
    };
}

}  // namespace talvex_sp

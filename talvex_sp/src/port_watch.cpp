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

struct Entry {
    std::string name;
    ino_t inode;

    bool operator==(const Entry&) const = default;
};

// The folder's entries in the kernel's order, or empty when it cannot be read. A device pulled
// out and another plugged in under its name leave the names as they were, but not the inodes:
// the kernel makes the entry afresh.
std::optional<std::vector<Entry>> entries(const std::string& folder_path) {
    const std::unique_ptr<DIR, DirClose> folder(opendir(folder_path.c_str()));
    if (!folder) return std::nullopt;
    std::vector<Entry> found;
    while (true) {
        errno = 0;
        const dirent* entry = readdir(folder.get());
        if (entry == nullptr) break;
        found.push_back({entry->d_name, entry->d_ino});
    }
    // A listing cut short by an error must not pass for an unchanged folder.
    if (errno != 0) return std::nullopt;
    return found;
}

struct Watch {
    std::string class_folder;
    PortLister list;
    std::optional<std::vector<Entry>> entries_seen;
    std::vector<ListedPort> ports_seen;
};

}  // namespace

PortLister watched_port_lister(std::string class_folder, PortLister list) {
    auto watch = std::make_shared<Watch>(Watch{std::move(class_folder), std::move(list), {}, {}});
    return [watch]() -> std::optional<std::vector<ListedPort>> {
        auto found = entries(watch->class_folder);
        if (found && watch->entries_seen == found) return watch->ports_seen;
        auto ports = watch->list();
        // Only a successful listing is remembered, so a failure is retried at the next call.
        watch->entries_seen = ports ? std::move(found) : std::nullopt;
        if (ports) watch->ports_seen = *ports;
        return ports;
    };
}

}  // namespace talvex_sp

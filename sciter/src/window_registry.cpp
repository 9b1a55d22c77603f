/*
 * Keeps a process-wide list of windows behind one mutex; create_window adds to it, and both
 * lookups scan it through find_if. The list shares ownership, so a listed window stays alive.
 */
#include "window_registry.hpp"

#include <mutex>
#include <vector>

namespace sciter_standin {

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<EngineWindow>> windows;
    std::uint32_t last_id = 0;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

template <class Match>
std::shared_ptr<EngineWindow> find_if(Match match) {
    Registry& all = registry();
    // The lock is held while match runs, so match must not call back into the registry: std::mutex
    // is not recursive.
    std::lock_guard lock(all.mutex);
    for (const auto& window : all.windows) {
        if (match(*window)) return window;
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<EngineWindow> create_window(std::uint32_t flags, const SciterRect& frame) {
    Registry& all = registry();
    std::uint32_t id = 0;
    {
        std::lock_guard lock(all.mutex);
        id = ++all.last_id;
    }
    // Built and started without the lock and listed only afterwards, so lookups cannot return a
    // window before start has finished.
    auto window = std::make_shared<EngineWindow>(id, flags, frame);
    window->start();
    std::lock_guard lock(all.mutex);
    all.windows.push_back(window);
    return window;
}

std::shared_ptr<EngineWindow> find_window(HWINDOW handle) {
    return find_if([handle](const EngineWindow& window) { return window.handle() == handle; });
}

std::shared_ptr<EngineWindow> find_window(std::uint32_t id) {
    return find_if([id](const EngineWindow& window) { return window.id() == id; });
}

}  // namespace sciter_standin

#pragma once
// The UI engine library, loaded once and kept loaded while the program runs.

#include <memory>
#include <string>

#include "sciter_api.h"
#include "talvex/result.hpp"

namespace gui {

class EngineLibrary {
public:
    // The engine's table, or the message that tells why it cannot be used.
    static talvex::Result<EngineLibrary> load();

    const SciterApi& api() const { return *api_; }

private:
    struct Unloader {
        void operator()(void* handle) const;
    };

    EngineLibrary(std::unique_ptr<void, Unloader> handle, const SciterApi* api)
        : handle_(std::move(handle)), api_(api) {}

    std::unique_ptr<void, Unloader> handle_;
    const SciterApi* api_;
};

}  // namespace gui

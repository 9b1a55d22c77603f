#pragma once
// Every window the engine made, found by its handle (GTK thread) or by its id (any thread).

#include <cstdint>
#include <memory>

#include "engine_window.hpp"

namespace sciter_standin {

std::shared_ptr<EngineWindow> create_window(std::uint32_t flags, const SciterRect& frame);
std::shared_ptr<EngineWindow> find_window(HWINDOW handle);
std::shared_ptr<EngineWindow> find_window(std::uint32_t id);

}  // namespace sciter_standin

#pragma once
// What else happens to each new window once it is made: nothing in the shipped engine
// (window_created.cpp); the engine built for the window tests starts its probe (test_probe.cpp).

#include "engine_window.hpp"

namespace sciter_standin {

void on_window_created(EngineWindow& window);

}  // namespace sciter_standin

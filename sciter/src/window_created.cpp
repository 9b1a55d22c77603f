#include "window_created.hpp"

namespace sciter_standin {

// The shipped engine has no way in besides its API table.
void on_window_created(EngineWindow&) {}

}  // namespace sciter_standin

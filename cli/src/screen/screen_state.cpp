/*
 * Chooses the layout by device count; the rows layout receives only `devices`, not the texts or
 * `follow_up`.
 */
#include "screen/screen_state.hpp"

#include "screen/device_rows_layout.hpp"

namespace cli::screen {

CellGrid lay_out(Size size, const ScreenState& state) {
    if (state.devices.size() >= 2) return lay_out_device_rows(size, state.devices);
    return lay_out_screen(size, state, state.follow_up);
}

}  // namespace cli::screen

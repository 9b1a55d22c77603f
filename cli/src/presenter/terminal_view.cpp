/*
 * Chooses the layout for one frame: device rows when view.bench() holds, otherwise the
 * single-device screen, with notices and count on either.
 */
#include "presenter/terminal_view.hpp"

#include "screen/device_rows_layout.hpp"

namespace cli::presenter {

screen::CellGrid lay_out(screen::Size size, const TerminalView& view) {
    if (view.bench()) return screen::lay_out_device_rows(size, view.rows, view.notices, view.count);
    return screen::lay_out_screen(size, view.single, view.notices, view.count);
}

}  // namespace cli::presenter

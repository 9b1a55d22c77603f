#include "terminal/palette.hpp"

namespace cli::terminal {

short palette_place(screen::Colour colour, int colours) {
    // With 256 colours the gauge takes the fixed colour cube (black 16, green 40, light grey
    // 252): themes repaint the first 16 colours, and some (GNOME's) make green too dark for any
    // text on it.
    if (colours >= 256) {
        switch (colour) {
            case screen::Colour::Black:
                return 16;
            case screen::Colour::Green:
                return 40;
            case screen::Colour::LightGrey:
                return 252;
            default:
                break;
        }
    }
    return static_cast<short>(colour);
}

}  // namespace cli::terminal

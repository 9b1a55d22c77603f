/*
 * Maps a tone to the look of its cells; Neutral leaves the switch and shares the plain fallback
 * after it.
 */
#include "screen/text_looks.hpp"

namespace cli::screen {

Cell tone_look(faces::RowTone tone) {
    switch (tone) {
        case faces::RowTone::Complete:
            return Cell{.foreground = Colour::Black, .background = Colour::Green};
        case faces::RowTone::Failed:
            return Cell{.bold = true, .reverse = true};
        case faces::RowTone::Neutral:
            break;
    }
    return plain_look;
}

}  // namespace cli::screen

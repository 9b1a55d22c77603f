#include "screen/text_looks.hpp"

namespace cli::screen {

Cell tone_look(updater::RowTone tone) {
    switch (tone) {
        case updater::RowTone::Complete:
            return Cell{.foreground = Colour::Black, .background = Colour::Green};
        case updater::RowTone::Failed:
            return Cell{.bold = true, .reverse = true};
        case updater::RowTone::Neutral:
            break;
    }
    return plain_look;
}

}  // namespace cli::screen

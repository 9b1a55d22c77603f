#pragma once
// A line captured with its escape sequences (tmux capture-pane -e) read back into cells, so a
// test can ask what colour and attributes each cell was shown with.

#include <string>
#include <vector>

namespace cli::testing {

struct StyledCell {
    char glyph = ' ';     // the gauge and its label are ASCII; other characters read as '?'
    int foreground = -1;  // palette place, -1 the terminal's own
    int background = -1;
    bool bold = false;
    bool reverse = false;
};

std::vector<StyledCell> styled_cells(const std::string& captured_line);

std::string glyphs_of(const std::vector<StyledCell>& cells);

}  // namespace cli::testing

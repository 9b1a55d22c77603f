#pragma once
// Turns a received UTF-8 text into one code point per cell. Texts come from devices and files,
// so control characters (which could steer the terminal) become blanks, characters that would
// reorder or break the line (bidirectional controls, line separators) show as \u{hex}, and broken
// UTF-8 becomes U+FFFD.

#include <string>
#include <string_view>

namespace cli::screen {

std::u32string to_cells(std::string_view utf8);

// The cells cut to `width`, the last one kept showing "…" when anything was cut.
std::u32string cut_to(std::u32string cells, int width);

}  // namespace cli::screen

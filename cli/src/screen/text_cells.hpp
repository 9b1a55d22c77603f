#pragma once
// Turns a received UTF-8 text into one code point per cell. Texts come from devices and files,
// so control characters (which could steer the terminal) become blanks and broken UTF-8 becomes
// U+FFFD.

#include <string>
#include <string_view>

namespace cli::screen {

std::u32string to_cells(std::string_view utf8);

}  // namespace cli::screen

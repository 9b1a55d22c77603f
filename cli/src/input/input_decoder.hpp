#pragma once
// Cuts the bytes read from the terminal into key presses, dropping mouse reports.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cli::input {

struct Decoded {
    std::vector<std::string> keys;  // key sequences, in the order typed
    std::size_t consumed = 0;       // bytes used; the rest opens a sequence not yet complete
};

Decoded decode_input(std::string_view bytes);

}  // namespace cli::input

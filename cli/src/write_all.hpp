#pragma once
// Writing a whole text to a descriptor: the terminal and the JSON reader get no remainder later.

#include <string_view>

namespace cli {

// False once a write fails (errno tells why: EPIPE when the reader is gone).
bool write_all(int fd, std::string_view bytes);

}  // namespace cli

#pragma once
// Writing a whole text to a descriptor: the terminal, the JSON reader and the console trace get
// no remainder later.

#include <string_view>

namespace shell {

// False once a write fails (errno tells why: EPIPE when the reader is gone).
bool write_all(int fd, std::string_view bytes);

}  // namespace shell

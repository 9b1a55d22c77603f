#include "error.hpp"

#include <cerrno>
#include <cstring>

namespace cli {

Error system_error(const std::string& doing) { return Error{doing + ": " + std::strerror(errno)}; }

}  // namespace cli

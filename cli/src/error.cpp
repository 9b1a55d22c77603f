/*
 * Words a failed system call as an error.
 */
#include "error.hpp"

#include <cerrno>
#include <cstring>

namespace cli {

talvex::Error system_error(const std::string& doing) {
    // Call this before anything else overwrites errno.
    return talvex::Error{doing + ": " + std::strerror(errno)};
}

}  // namespace cli

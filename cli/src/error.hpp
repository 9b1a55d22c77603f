#pragma once
// The terminal program's failures of system calls, told as what was being done and why.

#include <string>

#include "talvex/result.hpp"

namespace cli {

// The diagnostic of the current errno, prefixed with what was being done.
talvex::Error system_error(const std::string& doing);

}  // namespace cli

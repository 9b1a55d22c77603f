#pragma once
// The one error value of the terminal program: a diagnostic for standard error.

#include <string>
#include <variant>

namespace cli {

struct Error {
    std::string diagnostic;
};

template <class T>
using Result = std::variant<T, Error>;

// The diagnostic of the current errno, prefixed with what was being done.
Error system_error(const std::string& doing);

}  // namespace cli

#pragma once
// The order of hub sockets, as the bench's rows and the socket listing show them.

#include <string>

namespace faces {

// "1-1.2" before "1-1.10": numbers in socket paths compare as numbers.
bool socket_before(const std::string& a, const std::string& b);

}  // namespace faces

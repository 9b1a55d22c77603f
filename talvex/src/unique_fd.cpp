/*
 * Moves and closes an owned file descriptor; a negative value means nothing is owned.
 */
#include "talvex/unique_fd.hpp"

#include <unistd.h>

namespace talvex {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    // Without this check a self-move would close the descriptor it keeps.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace talvex

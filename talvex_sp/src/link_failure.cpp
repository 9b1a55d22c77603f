#include "talvex_sp/link_failure.hpp"

#include <cerrno>
#include <cstring>

namespace talvex_sp {

LinkFailure LinkFailure::from_errno(int error) {
    switch (error) {
        // A lock held elsewhere, or the exclusive-open flag of another updater not run as root.
        case EWOULDBLOCK:
        case EBUSY:
            return {LinkFailureKind::Busy, error};
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return {LinkFailureKind::Missing, error};
        case EACCES:
        case EPERM:
            return {LinkFailureKind::Denied, error};
        default:
            return {LinkFailureKind::Io, error};
    }
}

std::string describe(const LinkFailure& failure) {
    if (failure.kind == LinkFailureKind::Busy) return "Port in use by another program";
    return std::strerror(failure.error);
}

}  // namespace talvex_sp

#pragma once
// Sending one image to a device that is ready for it. The device leads by naming the block it
// wants.

#include <cstdint>

#include "serve_port.hpp"
#include "talvex/file.hpp"
#include "talvex_sp/link.hpp"
#include "updater/environment.hpp"

namespace updater {

inline constexpr std::int64_t location_window_ms = 1200;
inline constexpr std::uint64_t resend_interval_ms = 2000;

// Completed, EarlyComplete (Complete before the image's last block was sent), TimeLimit (see
// transfer_limit.hpp) or Disconnected (the device went, or the link was cut). `resends` counts the
// pending updates sent again by the resend rule.
Ending update(talvex_sp::Link& link, const talvex::file::EncryptedBinary& image,
              const Environment& environment, const Emit& emit, std::uint32_t& resends);

}  // namespace updater

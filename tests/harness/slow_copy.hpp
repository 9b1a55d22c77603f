#pragma once
// Writes a file the way a slow copy does: a block of 4,096 bytes every 150 ms into the open file,
// on a thread of its own; the copy is over when the object goes away.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <thread>
#include <vector>

#include "talvex/unique_fd.hpp"

namespace test_support {

class SlowCopy {
public:
    SlowCopy(std::filesystem::path path, std::vector<std::uint8_t> bytes)
        : writer_([path = std::move(path), bytes = std::move(bytes)] {
              const talvex::UniqueFd file(
                  ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
              for (std::size_t at = 0; at < bytes.size(); at += 4096) {
                  const auto count = std::min<std::size_t>(4096, bytes.size() - at);
                  if (::write(file.get(), bytes.data() + at, count) < 0) return;
                  std::this_thread::sleep_for(std::chrono::milliseconds(150));
              }
          }) {}
    ~SlowCopy() { writer_.join(); }
    SlowCopy(const SlowCopy&) = delete;
    SlowCopy& operator=(const SlowCopy&) = delete;

private:
    std::thread writer_;
};

}  // namespace test_support

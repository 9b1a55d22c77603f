#pragma once
// A slow copy into the firmware folder: 4 KiB of the file every 50 ms, as from a slow card or a
// network share, starting over once the whole file is written, for as long as the object lives.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace bench {

class FolderCopy {
public:
    FolderCopy(const std::filesystem::path& file, std::vector<char> bytes)
        : thread_([this, file, bytes = std::move(bytes)] {
              while (!done_) {
                  std::ofstream out(file, std::ios::binary | std::ios::trunc);
                  for (std::size_t at = 0; at < bytes.size() && !done_; at += chunk) {
                      const auto count = std::min(chunk, bytes.size() - at);
                      out.write(bytes.data() + at, static_cast<std::streamsize>(count));
                      out.flush();
                      std::this_thread::sleep_for(std::chrono::milliseconds(50));
                  }
              }
          }) {}
    ~FolderCopy() {
        done_ = true;
        thread_.join();
    }
    FolderCopy(const FolderCopy&) = delete;
    FolderCopy& operator=(const FolderCopy&) = delete;

private:
    static constexpr std::size_t chunk = 4096;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace bench

#pragma once
// Standing notices: what every face keeps on show for as long as it holds (where the records go
// or that they cannot be kept, hub socket labels that cannot be read), beside whatever the devices
// say.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace updater {

// What a notice is about: each kind holds one line, the latest.
enum class Notice : std::uint8_t { Labels, Records };

// What each program says when the hub socket labels cannot be taken, `why` escaped.
std::string labels_off(const std::string& why);

class Notices {
public:
    // A notice of the same kind gives way to the newer one.
    void set(Notice kind, std::string text);
    // Every notice set, labels first.
    std::vector<std::string> lines() const;

    bool operator==(const Notices&) const = default;

private:
    std::array<std::string, 2> texts_;
};

}  // namespace updater

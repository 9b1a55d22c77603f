#pragma once
// Standing notices: what every face keeps on show for as long as it holds (records that cannot be
// kept, hub socket labels that cannot be read), beside whatever the devices say.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace updater {

enum class Notice : std::uint8_t { LabelsOff, RecordsOff };

class Notices {
public:
    // A notice of the same kind gives way to the newer one: each kind holds one line.
    void set(Notice kind, std::string text);
    // Every notice set, labels first.
    std::vector<std::string> lines() const;

    bool operator==(const Notices&) const = default;

private:
    std::array<std::string, 2> texts_;
};

// "Hub socket labels are off: " and why.
std::string labels_off(const std::string& why);

}  // namespace updater

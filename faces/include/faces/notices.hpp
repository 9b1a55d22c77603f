#pragma once
// Standing notices: what every face keeps on show for as long as it holds (where the records go
// or that they cannot be kept, hub socket labels that cannot be read), beside whatever the devices
// say.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "updater/service_events.hpp"

namespace faces {

// What a notice is about: each kind holds one line, the latest.
enum class Notice : std::uint8_t { Labels, Records, Metrics };

// What each program says when the hub socket labels cannot be taken, `why` escaped.
std::string labels_off(const std::string& why);
// What each program says when the metrics file cannot be written, `why` escaped.
std::string metrics_off(const std::string& why);

// A notice and its line.
struct NoticeLine {
    Notice kind = Notice::Records;
    std::string text;
};
// The notice line a program's fact says (records off or elsewhere, metrics or labels off); none
// for the other facts.
std::optional<NoticeLine> notice_of(const updater::Fact& fact);

class Notices {
public:
    // A notice of the same kind gives way to the newer one.
    void set(Notice kind, std::string text);
    // Every notice set, labels first.
    std::vector<std::string> lines() const;

    bool operator==(const Notices&) const = default;

private:
    std::array<std::string, 3> texts_;
};

}  // namespace faces

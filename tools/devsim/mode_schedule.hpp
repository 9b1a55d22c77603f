#pragma once
// The update modes a device reports before any block arrives, changing over time.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace devsim {

class ModeSchedule {
public:
    // Ready from the start, for good.
    ModeSchedule();
    // "RunApplication:500,Ready": each mode for its milliseconds, the last one for good.
    // A mode is a name of the catalogue or a code 0-255 (codes outside it test the host).
    static std::optional<ModeSchedule> parse(std::string_view text);

    // The mode code reported `elapsed_ms` after the first request was heard.
    std::uint8_t mode_at(std::int64_t elapsed_ms) const;

private:
    struct Step {
        std::uint8_t mode = 0;
        std::int64_t duration_ms = 0;
    };
    explicit ModeSchedule(std::vector<Step> steps) : steps_(std::move(steps)) {}

    std::vector<Step> steps_;  // never empty
};

}  // namespace devsim

#include "front_outputs.hpp"

#include <type_traits>
#include <variant>

namespace updater {

bool ChannelOutputs::progress(Progress value) {
    return std::visit(
        [this](auto&& v) {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
                return progress_.send(std::move(v));
            } else {
                return progress_.send(std::to_string(v));
            }
        },
        std::move(value));
}

bool PageOutputs::progress(Progress value) {
    // The window face gives numbers only; the page shows thousandths of a percent.
    const auto* number = std::get_if<std::int64_t>(&value);
    return number == nullptr || page_.progress(*number);
}

bool PageOutputs::device(const PortReport& report) {
    if (!table_.apply(report) || !page_.devices) return true;
    // One device keeps the page's single view: the rows go to the page once there are two, and
    // once more when fewer are left, so that it can go back to that view.
    const bool bench = table_.rows().size() >= 2;
    if (!bench && !rows_shown_) return true;
    rows_shown_ = bench;
    return page_.devices(table_.rows());
}

}  // namespace updater

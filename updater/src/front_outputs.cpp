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

}  // namespace updater

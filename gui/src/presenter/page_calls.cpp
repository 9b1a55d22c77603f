/*
 * Writes a page call as one line of text: the page function's name, then its arguments in
 * brackets.
 */
#include "presenter/page_calls.hpp"

#include <type_traits>

namespace gui::presenter {
namespace {

// Adding 0.5 before the cut to an integer rounds to the nearest thousandth for percentages from
// zero up: 42.5 reads 42500. Place and tone are left out, so rows that differ only there read the
// same.
std::string row_text(const faces::DeviceRow& row) {
    return row.port + " | " + row.model + " | " + row.versions + " | " +
           std::to_string(static_cast<std::int64_t>(row.percent * 1000.0 + 0.5)) + " | " +
           row.status + (row.ended ? " | ended" : "");
}

}  // namespace

std::string describe(const PageCall& call) {
    return std::visit(
        [](const auto& c) -> std::string {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, ShowModel>) {
                return "onModelNumber(" + c.text + ")";
            } else if constexpr (std::is_same_v<C, ShowVersion>) {
                // Spelled as page_calls.hpp names the page's function.
                return "onFirmawareVersion(" + c.text + ")";
            } else if constexpr (std::is_same_v<C, ShowProgress>) {
                return "onProgress(" + std::to_string(c.thousandths) + ")";
            } else if constexpr (std::is_same_v<C, ShowStatus>) {
                return "onStatus(" + c.text + ")";
            } else if constexpr (std::is_same_v<C, ShowNotices>) {
                return "onNotices(" + c.text + ")";
            } else if constexpr (std::is_same_v<C, ShowCount>) {
                return "onCount(" + c.text + ")";
            } else if constexpr (std::is_same_v<C, ShowRows>) {
                std::string text = "onDevices(";
                for (std::size_t i = 0; i < c.rows.size(); ++i) {
                    text += (i == 0 ? "" : "; ") + row_text(c.rows[i]);
                }
                return text + ")";
            } else {
                // ShowRow is what remains. A type added to PageCall would land here too, and
                // compile only if it had a fitting index and row.
                return "onDeviceRow(" + std::to_string(c.index) + ", " + row_text(c.row) + ")";
            }
        },
        call);
}

}  // namespace gui::presenter

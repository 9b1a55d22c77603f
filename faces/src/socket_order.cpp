/*
 * Compares socket paths in step, digit runs as numbers and other characters one by one.
 */
#include "faces/socket_order.hpp"

#include <cctype>
#include <string_view>

namespace faces {
namespace {

bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The run of digits from `at`, without its leading zeros.
std::string_view digits_from(const std::string& text, std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && is_digit(text[at])) ++at;
    std::string_view run(text.data() + start, at - start);
    while (run.size() > 1 && run.front() == '0') run.remove_prefix(1);
    return run;
}

}  // namespace

bool socket_before(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (is_digit(a[i]) && is_digit(b[j])) {
            const auto x = digits_from(a, i);
            const auto y = digits_from(b, j);
            // Without leading zeros the longer run is the larger number, so 2 comes before 10 with
            // no conversion that could overflow.
            if (x.size() != y.size()) return x.size() < y.size();
            if (x != y) return x < y;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // One path has run out: the shorter rest goes first, "1-1" before "1-1.2", and equal paths
    // give false.
    return a.size() - i < b.size() - j;
}

}  // namespace faces

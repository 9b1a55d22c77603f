#include "options.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string_view>
#include <tuple>

namespace mkimage {

const char* const help_text =
    "Usage: velkar_mkimage --model MODEL --version MAJOR.MINOR.BUILD --size BYTES [options] OUT\n"
    "\n"
    "Writes a sample firmware image file OUT for tests and demos: a valid 16-byte plain header\n"
    "followed by deterministic pseudo-random bytes (never real firmware).\n"
    "\n"
    "  --model MODEL      model name (e.g. VelkarDroneP5) or 32-bit number (e.g. 0x00041005);\n"
    "                     a number outside the model table is written as given\n"
    "  --version V        firmware version as major.minor.build, e.g. 21.3.28\n"
    "  --size BYTES       total file size, header included (16 or fewer: a cut header only)\n"
    "  --length N         the header's length field (default: the file size)\n"
    "  --date YYYY-MM-DD  the header's date (default: 2021-01-01)\n"
    "  --seed N           seed of the filler bytes (default: 1); same seed, same file\n"
    "  --help             show this text\n"
    "\n"
    "Example: velkar_mkimage --model VelkarDroneP5 --version 21.3.28 --size 40960 "
    "firmware/p5.bin\n";

namespace {

template <typename T>
std::optional<T> parse_number(std::string_view text) {
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "a<sep>b<sep>c" into three numbers of the given widths.
template <typename A, typename B, typename C>
std::optional<std::tuple<A, B, C>> parse_triple(std::string_view text, char separator) {
    const auto first = text.find(separator);
    const auto second = text.find(separator, first == std::string_view::npos ? first : first + 1);
    if (first == std::string_view::npos || second == std::string_view::npos) return std::nullopt;
    const auto a = parse_number<A>(text.substr(0, first));
    const auto b = parse_number<B>(text.substr(first + 1, second - first - 1));
    const auto c = parse_number<C>(text.substr(second + 1));
    if (!a || !b || !c) return std::nullopt;
    return std::tuple{*a, *b, *c};
}

std::optional<talvex::system::ModelNumber> parse_model(std::string_view text) {
    if (const auto named = talvex::system::model_number_from_name(text)) return named;
    if (const auto number = parse_number<std::uint32_t>(text)) {
        return static_cast<talvex::system::ModelNumber>(*number);
    }
    return std::nullopt;
}

}  // namespace

ParseResult parse_options(const std::vector<std::string>& args) {
    Options options;
    bool has_model = false;
    bool has_version = false;
    bool has_size = false;
    std::optional<std::uint32_t> length;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") return ShowHelp{};
        if (!arg.starts_with("--")) {
            if (!options.output.empty()) return UsageError{"more than one output file given"};
            options.output = arg;
            continue;
        }
        if (i + 1 >= args.size()) return UsageError{std::string(arg) + " needs a value"};
        const std::string_view value = args[++i];
        const auto bad = [&] {
            return UsageError{"bad value for " + std::string(arg) + ": " + std::string(value)};
        };

        if (arg == "--model") {
            const auto model = parse_model(value);
            if (!model) return bad();
            options.header.model_number = *model;
            has_model = true;
        } else if (arg == "--version") {
            const auto parts = parse_triple<std::uint8_t, std::uint8_t, std::uint16_t>(value, '.');
            if (!parts) return bad();
            options.header.version.major = std::get<0>(*parts);
            options.header.version.minor = std::get<1>(*parts);
            options.header.version.build = std::get<2>(*parts);
            has_version = true;
        } else if (arg == "--size") {
            const auto size = parse_number<std::size_t>(value);
            if (!size) return bad();
            options.size = *size;
            has_size = true;
        } else if (arg == "--length") {
            length = parse_number<std::uint32_t>(value);
            if (!length) return bad();
        } else if (arg == "--date") {
            const auto parts = parse_triple<std::uint16_t, std::uint8_t, std::uint8_t>(value, '-');
            if (!parts) return bad();
            options.header.year = std::get<0>(*parts);
            options.header.month = std::get<1>(*parts);
            options.header.day = std::get<2>(*parts);
        } else if (arg == "--seed") {
            const auto seed = parse_number<std::uint64_t>(value);
            if (!seed) return bad();
            options.seed = *seed;
        } else {
            return UsageError{"unknown option " + std::string(arg)};
        }
    }
    if (!has_model || !has_version || !has_size || options.output.empty()) {
        return UsageError{"--model, --version, --size and an output file are required"};
    }
    options.header.length = length.value_or(static_cast<std::uint32_t>(
        std::min<std::size_t>(options.size, std::numeric_limits<std::uint32_t>::max())));
    return options;
}

}  // namespace mkimage

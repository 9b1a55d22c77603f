/*
 * Turns command line arguments into the options of one image, or into an error text. The grammar's
 * handlers write each value into a Draft as it is read, in whatever order the arguments come. Only
 * after the last argument does parse_options check that nothing required is missing and work out
 * the header length, which may depend on the size. A request other than Run returns before those
 * checks, with default options.
 */
#include "options.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>
#include <tuple>

#include "numbers.hpp"

namespace mkimage {

// The extern declaration in options.hpp gives this const external linkage, which main.cpp needs to
// use it.
const command_line::Program program{
    .name = "velkar_mkimage",
    .usage =
        "Usage: velkar_mkimage --model MODEL --image-version MAJOR.MINOR.BUILD --size BYTES "
        "[options] OUT\n"
        "\n"
        "Writes a sample firmware image file OUT for tests and demos: a valid 16-byte plain "
        "header\n"
        "followed by deterministic pseudo-random bytes (never real firmware).\n"
        "\n"
        "  --model MODEL      model name (e.g. VelkarDroneP5) or 32-bit number (e.g. 0x00041005);\n"
        "                     a number outside the model table is written as given\n"
        "  --image-version V  image firmware version, major.minor.build, e.g. 21.3.28\n"
        "                     (the old spelling --version V still works, with a warning)\n"
        "  --size BYTES       total file size, header included (16 or fewer: a cut header only)\n"
        "  --length N         the header's length field (default: the file size)\n"
        "  --date YYYY-MM-DD  the header's date (default: 2021-01-01)\n"
        "  --seed N           seed of the filler bytes (default: 1); same seed, same file\n"
        "  -h, --help         show this text\n"
        "  --version          show the program's version\n"
        "\n"
        "Example: velkar_mkimage --model VelkarDroneP5 --image-version 21.3.28 --size 40960 "
        "firmware/p5.bin\n"};

namespace {

using command_line::parse_number;

// "a<sep>b<sep>c" into three numbers of the given widths.
template <typename A, typename B, typename C>
std::optional<std::tuple<A, B, C>> parse_triple(std::string_view text, char separator) {
    const auto parts = command_line::split(text, separator);
    if (parts.size() != 3) return std::nullopt;
    const auto a = parse_number<A>(parts[0]);
    const auto b = parse_number<B>(parts[1]);
    const auto c = parse_number<C>(parts[2]);
    // Tests presence, not value, so a part that reads as 0 is accepted.
    if (!a || !b || !c) return std::nullopt;
    return std::tuple{*a, *b, *c};
}

// Names are tried first. Other text is read as a 32-bit number and cast without a look at the
// model table, so numbers the table lacks pass through.
std::optional<talvex::system::ModelNumber> parse_model(std::string_view text) {
    if (const auto named = talvex::system::model_number_from_name(text)) return named;
    if (const auto number = parse_number<std::uint32_t>(text)) {
        return static_cast<talvex::system::ModelNumber>(*number);
    }
    return std::nullopt;
}

// The options as they are read, with what is still missing.
struct Draft {
    // Starts with the defaults, so an optional argument that is not given needs no handling.
    Options options;
    bool has_model = false;
    bool has_version = false;
    // Needed beside the size itself, because 0 is both the default and a size the user may ask
    // for.
    bool has_size = false;
    // Kept apart from the header because its default is the file size, and --size may come after
    // other arguments.
    std::optional<std::uint32_t> length;
};

bool set_image_version(Draft& d, std::string_view text) {
    const auto parts = parse_triple<std::uint8_t, std::uint8_t, std::uint16_t>(text, '.');
    if (!parts) return false;
    auto& version = d.options.header.version;
    // Assigns in tuple order: "21.3.28" gives major 21, minor 3, build 28.
    std::tie(version.major, version.minor, version.build) = *parts;
    // The assignment's value is true, so this marks the version as given and reports success in
    // one step.
    return d.has_version = true;
}

// Each value handler returns whether its text could be read.
const command_line::Grammar<Draft> grammar{
    .values =
        {
            {"--model",
             [](Draft& d, std::string_view v) {
                 const auto model = parse_model(v);
                 if (model) d.options.header.model_number = *model;
                 return d.has_model = model.has_value();
             }},
            {"--image-version", set_image_version},
            // Scripts written before --image-version; --version alone or last is the program's.
            {"--version",
             [](Draft& d, std::string_view v) {
                 // Only noted here; main prints the warning once the whole command line has been
                 // accepted.
                 d.options.old_version_spelling = true;
                 return set_image_version(d, v);
             }},
            {"--size",
             [](Draft& d, std::string_view v) {
                 const auto size = parse_number<std::size_t>(v);
                 if (size) d.options.size = *size;
                 return d.has_size = size.has_value();
             }},
            {"--length",
             [](Draft& d, std::string_view v) {
                 d.length = parse_number<std::uint32_t>(v);
                 return d.length.has_value();
             }},
            {"--date",
             [](Draft& d, std::string_view v) {
                 const auto parts = parse_triple<std::uint16_t, std::uint8_t, std::uint8_t>(v, '-');
                 if (!parts) return false;
                 auto& header = d.options.header;
                 std::tie(header.year, header.month, header.day) = *parts;
                 return true;
             }},
            {"--seed",
             [](Draft& d, std::string_view v) {
                 const auto seed = parse_number<std::uint64_t>(v);
                 if (seed) d.options.seed = *seed;
                 return seed.has_value();
             }},
        },
    .flags = {},
    .operand = [](Draft& d, std::string_view operand) -> talvex::Result<void> {
        // An empty output means no operand has been taken yet, so a second one is refused instead
        // of replacing the first.
        if (!d.options.output.empty()) return talvex::Error{"more than one output file given"};
        d.options.output = operand;
        return {};
    },
};

}  // namespace

talvex::Result<Parsed> parse_options(const std::vector<std::string>& args) {
    auto read = command_line::parse(grammar, args);
    if (!read) return talvex::Error{read.error()};
    // Leaves before the check for required arguments, so that --help works on its own.
    if (read->request != command_line::Request::Run) return Parsed{read->request, {}};
    Draft& draft = read->options;
    if (!draft.has_model || !draft.has_version || !draft.has_size || draft.options.output.empty()) {
        return talvex::Error{"--model, --image-version, --size and an output file are required"};
    }
    Options& options = draft.options;
    // An explicit --length wins, even if it disagrees with the size. Otherwise the size is capped
    // to the 32-bit field: 40960 stays 40960, while 5368709120 becomes 4294967295, where a bare
    // cast would wrap to 1073741824.
    options.header.length = draft.length.value_or(static_cast<std::uint32_t>(
        std::min<std::size_t>(options.size, std::numeric_limits<std::uint32_t>::max())));
    return Parsed{command_line::Request::Run, std::move(options)};
}

}  // namespace mkimage

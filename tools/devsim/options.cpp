/*
 * Turns the command-line arguments into an Options value. The grammar table ties each option name
 * to a setter, which checks the text, writes its field and returns false to refuse the text.
 * parse_options hands that table to the shared command-line parser and then makes sure that a run
 * has an image. Most setters rest on set_number; detours are the exception to plain assignment, as
 * each one is appended to a list.
 */
#include "options.hpp"

#include <array>
#include <charconv>
#include <functional>
#include <string_view>

#include "numbers.hpp"

namespace devsim {

// The extern declaration in options.hpp gives this constant external linkage, which main needs; a
// const at namespace scope would otherwise be private to its source file. The usage text is
// written by hand, so a changed default in Options, such as the date 2021-01-01, has to be changed
// here too. The 10/57600 s per byte in it is about 174 microseconds: a start bit, eight data bits
// and a stop bit.
const command_line::Program program{
    .name = "velkar_devsim",
    .usage =
        "Usage: velkar_devsim [options] IMAGE\n"
        "\n"
        "Plays one device of the family on a serial line, so that an updater can be tried without\n"
        "hardware. The device answers Information and UpdateLocation requests addressed to its "
        "own\n"
        "device type (byte 1 of its model number, 0x10 for VelkarDroneP5) and ignores all others,\n"
        "takes the Update messages (a block index and up to 32 bytes), asks for the next blocks "
        "with\n"
        "UpdateLocation, and reports Information with mode Complete once it holds every block.\n"
        "At the end it compares what it received with IMAGE byte for byte and prints one line,\n"
        "\"PASS: ...\" (exit status 0) or \"FAIL: ...\" (exit status 1). Bad options: exit status "
        "2.\n"
        "\n"
        "Without --port it creates a pseudo-terminal and prints its path as the first line of\n"
        "standard output, \"PTY /dev/pts/N\"; open that path as the device's serial port.\n"
        "Standard output holds nothing else but the verdict; events go to standard error (-v).\n"
        "\n"
        "The line\n"
        "  --port PATH            play on this serial port (opened raw, 57,600 baud 8N1, "
        "exclusive)\n"
        "  --no-pacing            move bytes as fast as they come; by default every byte costs\n"
        "                         10/57600 s in each direction, as on the real line, and\n"
        "                         each answer reaches the host whole once its last byte crossed\n"
        "  --faults RATE          probability (0 to 1) that a byte is lost or changed on the line\n"
        "  --fault-kind KIND      drop, corrupt or mixed (default mixed)\n"
        "  --fault-direction DIR  to-device, from-device or both (default both)\n"
        "  --fault-seed N         seed of the faults (default 1); same seed, same faults\n"
        "  --latency-timer MS     play a USB serial adapter that holds what the device sends\n"
        "                         until its latency timer, running every MS ms, next runs out\n"
        "                         (FTDI's default is 16; default 0, none)\n"
        "\n"
        "The device\n"
        "  --model MODEL          model name (VelkarDroneP5) or number (0x00041005); a number\n"
        "                         outside the model table is reported as given (default: the\n"
        "                         model in IMAGE's header)\n"
        "  --version V            firmware version reported, major.minor.build (default 21.1.1)\n"
        "  --date YYYY-MM-DD      firmware date reported (default 2021-01-01)\n"
        "  --modes LIST           update modes reported before the first block arrives, as\n"
        "                         MODE:MS,...,MODE: each for MS ms counted from the first request\n"
        "                         heard, the last one for good. MODE is a name (Ready, Update,\n"
        "                         Complete, Failed, NotAvailable, RunApplication, NotRegistered,\n"
        "                         EndOfType, None) or a code 0-255. Default Ready. Once blocks\n"
        "                         arrive the mode is Update, and Complete once all have.\n"
        "                         Example: --modes RunApplication:500,Ready\n"
        "  --answer-delay MS      wait MS ms before sending each answer (default 0)\n"
        "  --flood-information MS from the first block on, for MS ms, send Information frames\n"
        "                         unasked, one after another as fast as the line takes them,\n"
        "                         and hold back every answer; then ask for the next block and\n"
        "                         carry on (default 0, no flood)\n"
        "\n"
        "How it asks for blocks (in order, the lowest block still missing, by default; so by two\n"
        "when the host sends two blocks per update). A detour fires when an update carrying the\n"
        "given block arrives; several may be given:\n"
        "  --first-index N        block reported before any has arrived (default 0)\n"
        "  --repeat BLOCK:TIMES   ask again for the update's own index TIMES times\n"
        "  --back BLOCK:TARGET    go back once to block TARGET, then carry on\n"
        "  --past-end BLOCK[:TARGET]  ask once for a block past the end of the image (default:\n"
        "                         the first such block); whatever then arrives for it is dropped\n"
        "  --silent-after BLOCK   stop answering altogether (it still listens)\n"
        "  --exit-after BLOCK     close the line and end at once; on a pseudo-terminal the host\n"
        "                         sees the device unplugged\n"
        "\n"
        "The run\n"
        "  --time-limit MS        end after MS ms whatever happens (default 0, no limit)\n"
        "  --linger MS            once the image is complete, end after MS ms without a message\n"
        "                         (default 1000)\n"
        "  --keep-serving         do not end when the host closes the line; wait for it to return\n"
        "  --expect-nothing       pass only when no block arrived (a device that must be left "
        "alone)\n"
        "  -v, --verbose          one line per event on standard error\n"
        "  -h, --help             show this text\n"
        "  --version              as the last argument, with no value: show the program's version\n"
        "\n"
        "Example, a drone that runs its application for half a second, then updates, over a line\n"
        "that loses one byte in a thousand:\n"
        "  velkar_devsim --modes RunApplication:500,Ready --faults 0.001 -v firmware/p5.bin\n",
};

namespace {

using Setter = std::function<bool(Options&, std::string_view)>;

// The type of the field selects the parse_number instance, so a uint8_t month and a uint16_t year
// are each parsed as their own type. When the text is refused the field keeps its earlier value.
template <typename T>
bool set_number(T& field, std::string_view text) {
    const auto number = command_line::parse_number<T>(text);
    if (number) field = *number;
    return number.has_value();
}

// Parses into 32 unsigned bits and then widens, so the stored time is never negative and is at
// most 4,294,967,295 ms, a little under 50 days. Sums with other 64-bit times therefore have
// plenty of room.
bool set_milliseconds(std::int64_t& field, std::string_view text) {
    std::uint32_t ms = 0;
    if (!set_number(ms, text)) return false;
    field = ms;
    return true;
}

// Tries the text as a model name first and as a number second. A number is stored without looking
// it up, so a model the table does not know can still be played.
bool set_model(Options& options, std::string_view text) {
    if (const auto named = talvex::system::model_number_from_name(text)) {
        options.model_number = static_cast<std::uint32_t>(*named);
        return true;
    }
    // model_number is an optional, so the number is parsed into a local first; on refusal the
    // optional stays as it was, and while it is empty the model comes from the image header.
    std::uint32_t number = 0;
    if (!set_number(number, text)) return false;
    options.model_number = number;
    return true;
}

// Wants exactly three parts, so "21.1" is refused. The size is tested first because the rest of
// the chain indexes parts 0 to 2.
bool set_version(Options& options, std::string_view text) {
    const auto parts = command_line::split(text, '.');
    auto& version = options.version;
    return parts.size() == 3 && set_number(version.major, parts[0]) &&
           set_number(version.minor, parts[1]) && set_number(version.build, parts[2]);
}

// Takes year, month and day in that order; as in set_version, the count of parts guards the
// indexing after it.
bool set_date(Options& options, std::string_view text) {
    const auto parts = command_line::split(text, '-');
    return parts.size() == 3 && set_number(options.year, parts[0]) &&
           set_number(options.month, parts[1]) && set_number(options.day, parts[2]);
}

// A valid list replaces the whole schedule, including the default Ready step; a refused one leaves
// the earlier schedule in place.
bool set_modes(Options& options, std::string_view text) {
    const auto schedule = ModeSchedule::parse(text);
    if (schedule) options.modes = *schedule;
    return schedule.has_value();
}

// "BLOCK", "BLOCK:N": the block that triggers a detour and its optional argument.
bool add_detour(Options& options, std::string_view text, AskDetourKind kind, bool has_argument,
                bool argument_required) {
    // Builds the detour in a local and appends it only at the end, so refused text leaves nothing
    // behind in the list.
    const auto parts = command_line::split(text, ':');
    AskDetour detour;
    detour.kind = kind;
    // For --repeat, "5:3" passes and "5" does not; for --past-end both "5" and "5:900" pass; for
    // --silent-after only "5" does.
    if (parts.size() > (has_argument ? 2U : 1U) || (argument_required && parts.size() != 2)) {
        return false;
    }
    if (!set_number(detour.trigger_block, parts[0])) return false;
    if (parts.size() == 2) {
        // The second number means a count for Repeat and a block index for the kinds that name a
        // target, so "--repeat 5:3" sets count to 3 while "--back 5:3" sets target to 3.
        if (kind == AskDetourKind::Repeat) {
            if (!set_number(detour.count, parts[1])) return false;
        } else {
            std::uint16_t target = 0;
            if (!set_number(target, parts[1])) return false;
            detour.target = target;
        }
    }
    // Detours stay in the order in which they were given.
    options.detours.push_back(detour);
    return true;
}

// Makes a setter for one kind of detour. The lambda captures by value because it lives on in the
// grammar table after these parameters are gone.
Setter detour(AskDetourKind kind, bool has_argument, bool argument_required) {
    return [=](Options& options, std::string_view text) {
        return add_detour(options, text, kind, has_argument, argument_required);
    };
}

bool set_fault_rate(Options& options, std::string_view text) {
    double rate = 0.0;
    // from_chars ignores the locale, so the decimal separator is a point on every system; it also
    // takes no leading spaces or plus sign.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rate);
    // from_chars stops at the first character it cannot use and still reports success, so the end
    // pointer must be checked to refuse text such as "0.1x".
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return false;
    // from_chars accepts "nan", and every comparison with NaN is false; asking for the valid range
    // and negating it refuses NaN as well.
    if (!(rate >= 0.0 && rate <= 1.0)) return false;
    options.faults.rate = rate;
    return true;
}

bool set_fault_kind(Options& options, std::string_view text) {
    constexpr std::array<std::pair<std::string_view, FaultKind>, 3> kinds = {{
        {"drop", FaultKind::Drop},
        {"corrupt", FaultKind::Corrupt},
        {"mixed", FaultKind::Mixed},
    }};
    // Names match exactly, including case; an unknown one falls through to the false below and
    // leaves the kind unchanged.
    for (const auto& [name, kind] : kinds) {
        if (name == text) {
            options.faults.kind = kind;
            return true;
        }
    }
    return false;
}

bool set_fault_direction(Options& options, std::string_view text) {
    if (text != "to-device" && text != "from-device" && text != "both") return false;
    // Each flag is on unless the text names the other direction alone: "to-device" gives inbound
    // only, "from-device" outbound only, and "both" sets the two. This works by exclusion only
    // because other words were refused above.
    options.faults.inbound = text != "from-device";
    options.faults.outbound = text != "to-device";
    return true;
}

// Entries in values take the text that follows the option, those in flags take none, and operand
// receives the bare argument. A new option needs an entry here and its own lines in the usage
// text, which is not generated from this table. The --version entry is the simulated firmware's
// version.
const command_line::Grammar<Options> grammar{
    .values =
        {
            {"--port",
             [](Options& o, std::string_view v) {
                 // An empty path is refused because open_line only asks whether port is set: a set
                 // but empty port would be opened as a serial port instead of leading to a new
                 // pseudo-terminal.
                 o.port = std::string(v);
                 return !v.empty();
             }},
            {"--model", set_model},
            {"--version", set_version},
            {"--date", set_date},
            {"--modes", set_modes},
            {"--first-index",
             [](Options& o, std::string_view v) { return set_number(o.first_index, v); }},
            {"--repeat", detour(AskDetourKind::Repeat, true, true)},
            {"--back", detour(AskDetourKind::Back, true, true)},
            {"--past-end", detour(AskDetourKind::PastEnd, true, false)},
            {"--silent-after", detour(AskDetourKind::Silence, false, false)},
            {"--exit-after", detour(AskDetourKind::Exit, false, false)},
            {"--answer-delay",
             [](Options& o, std::string_view v) {
                 return set_milliseconds(o.limits.answer_delay_ms, v);
             }},
            {"--flood-information",
             [](Options& o, std::string_view v) {
                 // Stored beside limits and not in it, because main passes this value to the
                 // device's behaviour, while limits goes to the simulator.
                 return set_milliseconds(o.flood_information_ms, v);
             }},
            {"--faults", set_fault_rate},
            {"--fault-kind", set_fault_kind},
            {"--fault-direction", set_fault_direction},
            {"--fault-seed",
             [](Options& o, std::string_view v) { return set_number(o.faults.seed, v); }},
            {"--time-limit",
             [](Options& o, std::string_view v) {
                 return set_milliseconds(o.limits.time_limit_ms, v);
             }},
            {"--linger",
             [](Options& o, std::string_view v) {
                 return set_milliseconds(o.limits.linger_ms, v);
             }},
            {"--latency-timer",
             [](Options& o, std::string_view v) {
                 return set_milliseconds(o.limits.latency_timer_ms, v);
             }},
        },
    .flags =
        {
            {"--no-pacing", [](Options& o) { o.limits.paced = false; }},
            {"--keep-serving", [](Options& o) { o.limits.keep_serving = true; }},
            {"--expect-nothing", [](Options& o) { o.expect_nothing = true; }},
            {"--verbose", [](Options& o) { o.verbose = true; }},
            {"-v", [](Options& o) { o.verbose = true; }},
        },
    .operand = [](Options& options, std::string_view operand) -> talvex::Result<void> {
        // An empty image_path means that no image has been given yet, both here and in
        // parse_options.
        if (!options.image_path.empty()) return talvex::Error{"more than one image given"};
        options.image_path = operand;
        return {};
    },
};

}  // namespace

// Returns the parser's own error unchanged, and adds the one check that needs all the arguments to
// have been seen.
talvex::Result<Parsed> parse_options(const std::vector<std::string>& args) {
    auto parsed = command_line::parse(grammar, args);
    // Only a real run needs an image, so a request for help or for the program's version goes
    // through without one. The test of parsed comes first because an error holds no request to
    // look at.
    if (parsed && parsed->request == command_line::Request::Run &&
        parsed->options.image_path.empty()) {
        return talvex::Error{"no image given"};
    }
    return parsed;
}

}  // namespace devsim

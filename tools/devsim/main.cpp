// velkar_devsim: a simulated device of the family on a serial line; see --help.
#include <cstdio>
#include <iostream>

#include "device.hpp"
#include "event_log.hpp"
#include "line.hpp"
#include "options.hpp"
#include "received_image.hpp"
#include "simulator.hpp"
#include "talvex/communication/detail/little_endian.hpp"
#include "talvex/file.hpp"

namespace {

constexpr int exit_usage = 2;

// Gives status 2, which keeps a run that could not start apart from status 1, a failed verdict.
// The text goes to standard error because standard output is kept for the PTY line and the
// verdict.
int usage_error(const std::string& text) {
    std::cerr << "velkar_devsim: " << text << "\n";
    return exit_usage;
}

// The header's model as stored, so that codes outside the model table are played as they are.
std::uint32_t stored_model(const talvex::file::EncryptedBinary& image) {
    return talvex::communication::detail::read_le<std::uint32_t>(image.data, 0);
}

talvex::Result<devsim::Line> open_line(const devsim::Options& options) {
    if (options.port) return devsim::Line::open_port(*options.port);
    return devsim::Line::create_pty();
}

// Checks the image before opening the line, so a bad image never creates a pseudo-terminal.
int run(const devsim::Options& options) {
    talvex::file::EncryptedBinary image;
    if (!image.read(options.image_path)) {
        return usage_error("cannot read the image " + options.image_path +
                           " (missing, unreadable, or 16 bytes or fewer)");
    }
    if (!talvex::file::is_addressable(image.data.size())) {
        return usage_error("the image has more blocks than a 16-bit index can ask for");
    }
    auto opened = open_line(options);
    if (!opened) return usage_error(opened.error());
    auto& line = *opened;
    if (!options.port) {
        std::printf("PTY %s\n", line.path().c_str());
        // Standard output is fully buffered when it goes to a pipe; without the flush a script
        // waiting for the path would not see it while the run lasts.
        std::fflush(stdout);
    }

    const devsim::EventLog log(options.verbose, talvex::clock::steady_now);
    const devsim::Identity identity{
        .model_number = options.model_number.value_or(stored_model(image)),
        .version = options.version,
        .year = options.year,
        .month = options.month,
        .day = options.day,
    };
    // Blocks count from 0, so the number of blocks is also the first index past the end.
    const auto past_end = static_cast<std::uint16_t>(talvex::file::block_count(image.data.size()));
    devsim::Behaviour behaviour{
        .modes = options.modes,
        .asks = devsim::AskPlan(options.detours, past_end),
        .first_index = options.first_index,
        .flood_information_ms = options.flood_information_ms,
    };
    devsim::Device device(identity, std::move(behaviour), devsim::ReceivedImage(image.data), log);
    // The line and the device are moved into the simulator, so the locals must not be used after
    // this; the result is read through simulator.device() instead.
    devsim::Simulator simulator(std::move(line), std::move(device), options.limits, options.faults,
                                log);
    simulator.run();

    const auto& received = simulator.device().image();
    // With --expect-nothing the contents are not compared: one arrival is enough to fail.
    const auto verdict =
        options.expect_nothing ? devsim::expect_untouched(received) : received.compare();
    std::printf("%s\n", verdict.text.c_str());
    std::fflush(stdout);
    return verdict.passed ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = devsim::parse_options(std::vector<std::string>(argv + 1, argv + argc));
    // A value from settle is the exit status and ends the program here; only without one are the
    // parsed options used.
    if (const auto ended = command_line::settle(devsim::program, parsed)) return *ended;
    return run(parsed->options);
}

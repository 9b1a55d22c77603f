// Takes the terminal as velkar_updater_cli does (raw mode, alternate screen, mouse capture), then
// meets the fatal error its argument names, in a thread of its own as the engine's would be.

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>

#include "terminal/fatal_errors.hpp"
#include "terminal/raw_mode.hpp"
#include "terminal/screen_modes.hpp"

namespace {

void fail(const std::string& how) {
    // Thrown as a failed allocation throws it: the sanitizers' allocators end the program on a
    // huge allocation themselves, before any handler of ours could run.
    if (how == "bad_alloc") throw std::bad_alloc();
    if (how == "abort") std::abort();
    if (how == "segfault") std::raise(SIGSEGV);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    cli::terminal::give_back_on_fatal_errors(STDIN_FILENO, STDOUT_FILENO);
    auto raw = cli::terminal::enable_raw_mode(STDIN_FILENO);
    auto modes = cli::terminal::enter_screen_modes(STDOUT_FILENO);
    if (!raw || !modes) return 2;
    std::thread(fail, std::string(argv[1])).join();
    return 0;
}

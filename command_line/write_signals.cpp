/*
 * Ignores two signals for the whole process; programs it executes inherit this.
 */
#include "write_signals.hpp"

#include <csignal>

namespace command_line {

void ignore_write_signals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace command_line

/*
 * Starts the device simulator through popen and talks to it by lines: the constructor reads the
 * first one for the terminal path, and passed() reads the verdict and collects the exit status.
 */
#include "devsim_process.hpp"

#include <sys/wait.h>

namespace updater_test {
namespace {

std::string read_line(FILE* from) {
    std::string line;
    for (int c = std::fgetc(from); c != EOF && c != '\n'; c = std::fgetc(from)) {
        line += static_cast<char>(c);
    }
    return line;
}

}  // namespace

DevsimProcess::DevsimProcess(const std::string& arguments) {
    output_ = popen((std::string(VELKAR_DEVSIM) + " --time-limit 60000 " + arguments).c_str(), "r");
    if (output_ == nullptr) return;
    const std::string first = read_line(output_);
    if (first.rfind("PTY ", 0) == 0) pty_ = first.substr(4);
}

DevsimProcess::~DevsimProcess() {
    if (output_ != nullptr) pclose(output_);
}

bool DevsimProcess::passed(std::string& line) {
    if (output_ == nullptr) return false;
    line = read_line(output_);
    const int status = pclose(output_);
    // pclose may be called only once for a stream; null tells the destructor and a second passed()
    // that it is done.
    output_ = nullptr;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && line.rfind("PASS", 0) == 0;
}

}  // namespace updater_test

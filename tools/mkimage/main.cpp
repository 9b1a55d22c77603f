// velkar_mkimage: writes a sample image file; see --help.
#include <fstream>
#include <iostream>

#include "options.hpp"
#include "sample_image.hpp"

namespace {

// Returns the process exit code: 0 once the whole image is on disk, 1 when the file could not be
// opened, written or closed.
int write_image(const mkimage::Options& options) {
    const auto bytes = mkimage::sample_image(options);
    std::ofstream out(options.output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing before the test flushes the buffered bytes, so an error that only shows at the
    // flush, such as a full disk, still gives exit code 1.
    out.close();
    if (!out) {
        std::cerr << "velkar_mkimage: cannot write " << options.output << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = mkimage::parse_options(std::vector<std::string>(argv + 1, argv + argc));
    // Must come before parsed is dereferenced below.
    if (const auto ended = command_line::settle(mkimage::program, parsed)) return *ended;
    if (parsed->options.old_version_spelling) {
        std::cerr << "velkar_mkimage: warning: --version with a value is the old spelling of "
                     "--image-version\n";
    }
    return write_image(parsed->options);
}

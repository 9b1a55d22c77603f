// stamp_texts: reads its input as it comes, in whatever pieces it arrives, and prints each
// appearance of one of the TEXTs in it with the moment its last byte arrived:
// "<seconds since the epoch, to the microsecond> <TEXT>". A text split across two reads is found.
// Given a terminal program's output (tmux pipe-pane), it tells when a text went to the screen;
// given a device's notes, when the device noted them, both on one clock and with no process started
// per look.
//
// Usage: stamp_texts [--copy FILE] TEXT...   (reads standard input until its end; --copy also
//        writes everything read to FILE)

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

double seconds_since_epoch() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> texts(argv + 1, argv + argc);
    std::FILE* copy = nullptr;
    if (texts.size() >= 2 && texts[0] == "--copy") {
        copy = std::fopen(texts[1].c_str(), "wb");
        if (copy == nullptr) {
            std::perror(texts[1].c_str());
            return 1;
        }
        texts.erase(texts.begin(), texts.begin() + 2);
    }
    if (texts.empty() || std::any_of(texts.begin(), texts.end(),
                                     [](const std::string& text) { return text.empty(); })) {
        std::fputs("usage: stamp_texts [--copy FILE] TEXT...\n", stderr);
        return 2;
    }
    std::size_t longest = 0;
    for (const auto& text : texts) longest = std::max(longest, text.size());
    // The end of what came before, long enough to hold all but the last byte of any text.
    std::string carried;
    char piece[65536];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, piece, sizeof piece);
        if (got == 0) {
            if (copy != nullptr) std::fclose(copy);
            return 0;
        }
        if (got < 0) continue;  // interrupted
        const double at = seconds_since_epoch();
        if (copy != nullptr) {
            std::fwrite(piece, 1, static_cast<std::size_t>(got), copy);
            std::fflush(copy);
        }
        const std::size_t new_from = carried.size();
        carried.append(piece, static_cast<std::size_t>(got));
        for (const auto& text : texts) {
            // Only appearances that end in the new bytes: the older ones were already told.
            std::size_t from = new_from >= text.size() ? new_from - text.size() + 1 : 0;
            for (auto found = carried.find(text, from); found != std::string::npos;
                 found = carried.find(text, found + 1)) {
                std::printf("%.6f %s\n", at, text.c_str());
            }
        }
        std::fflush(stdout);
        if (carried.size() >= longest) carried.erase(0, carried.size() - (longest - 1));
    }
}

// Cutting terminal bytes into key presses; mouse reports are dropped.

#include "input/input_decoder.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace cli::input {
namespace {

// Hands decode_input one buffer of raw terminal bytes per case and checks both the key sequences
// it cuts out and how far it got. A case pairs its bytes with the expected keys, in order, and
// with the tail that must remain unconsumed. Each case is a single call, so nothing carries over
// from one to the next.
struct DecodeCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> keys;
    std::string left_over;  // an unfinished sequence waiting for more bytes
};

void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class Decoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decoding, FindsEveryKeyAndOnlyKeys) {
    const DecodeCase& c = GetParam();
    const Decoded decoded = decode_input(c.bytes);
    EXPECT_EQ(decoded.keys, c.keys);
    // consumed counts bytes from the start of the buffer, so the rest is the tail to be kept. In
    // "split_csi" only the "a" is used up: consumed is 1 and "\x1b[<0;1" remains. A dropped mouse
    // report gives no key but must still count as consumed.
    EXPECT_EQ(c.bytes.substr(decoded.consumed), c.left_over);
}

// In "esc_then_esc" the first Esc is a key of its own, while the second stays back because it may
// begin a sequence.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Decoding,
    ::testing::Values(DecodeCase{"letter", "a", {"a"}, ""}, DecodeCase{"enter", "\r", {"\r"}, ""},
                      DecodeCase{"ctrl_c", "\x03", {"\x03"}, ""},
                      DecodeCase{"several_keys", "ab\r", {"a", "b", "\r"}, ""},
                      DecodeCase{"utf8_character", "\xc3\xa9", {"\xc3\xa9"}, ""},
                      DecodeCase{"arrow", "\x1b[A", {"\x1b[A"}, ""},
                      DecodeCase{"modified_arrow", "\x1b[1;5C", {"\x1b[1;5C"}, ""},
                      DecodeCase{"function_key_f1", "\x1bOP", {"\x1bOP"}, ""},
                      DecodeCase{"function_key_f5", "\x1b[15~", {"\x1b[15~"}, ""},
                      DecodeCase{"alt_letter", "\x1bx", {"\x1bx"}, ""},
                      DecodeCase{"esc_then_esc", "\x1b\x1b", {"\x1b"}, "\x1b"},
                      DecodeCase{"sgr_mouse_press_release", "\x1b[<0;10;5M\x1b[<0;10;5m", {}, ""},
                      DecodeCase{"sgr_mouse_motion_then_key", "\x1b[<35;80;24Mq", {"q"}, ""},
                      DecodeCase{"urxvt_mouse", "\x1b[32;10;5M", {}, ""},
                      DecodeCase{"x10_mouse", "\x1b[M !!z", {"z"}, ""},
                      // Unfinished: Esc alone, or the start of a sequence split across reads.
                      DecodeCase{"lone_escape", "\x1b", {}, "\x1b"},
                      DecodeCase{"split_csi", "a\x1b[<0;1", {"a"}, "\x1b[<0;1"},
                      DecodeCase{"split_x10_mouse", "\x1b[M !", {}, "\x1b[M !"},
                      DecodeCase{"split_utf8", "\xc3", {}, "\xc3"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cli::input

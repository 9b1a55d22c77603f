// SHA-256 against the published test vectors, across the one- and two-block padding edges.

#include "talvex/sha256.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace talvex {
namespace {

struct DigestCase {
    std::string name;
    std::string message;
    std::string digest;
};

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// DigestCase; without it a failing case would be printed as the raw bytes of the object.
void PrintTo(const DigestCase& c, std::ostream* out) { *out << c.name; }

class Sha256 : public ::testing::TestWithParam<DigestCase> {};

TEST_P(Sha256, GivesThePublishedDigest) {
    const std::string& message = GetParam().message;
    const std::vector<std::uint8_t> bytes(message.begin(), message.end());
    EXPECT_EQ(sha256_hex(bytes), GetParam().digest);
}

// The million-byte message is exactly 15,625 blocks of 64 bytes, so its padding needs a block of
// its own. The names become parts of test names, so they must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Vectors, Sha256,
    ::testing::Values(
        DigestCase{"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        DigestCase{"abc", "abc",
                   "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first block.
        DigestCase{"two_blocks_of_padding",
                   "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                   "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        DigestCase{"one_million_a", std::string(1'000'000, 'a'),
                   "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace talvex

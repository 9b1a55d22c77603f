// Arbitrary terminal input through the key decoder, whole and cut in two as reads arrive: it
// never takes more than it was given, leaves only the start of a sequence for later, and the keys
// come out the same however the bytes were split between reads.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "input/input_decoder.hpp"

namespace {

using cli::input::decode_input;
using cli::input::Decoded;

void require(bool condition) {
    if (!condition) std::abort();
}

// Decodes the way the input thread does: bytes not yet used wait for the next read.
std::vector<std::string> keys_of_reads(const std::vector<std::string>& reads,
                                       std::string& pending) {
    std::vector<std::string> keys;
    for (const std::string& read : reads) {
        pending += read;
        const Decoded decoded = decode_input(pending);
        keys.insert(keys.end(), decoded.keys.begin(), decoded.keys.end());
        pending.erase(0, decoded.consumed);
    }
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider input(bytes, size);
    const std::size_t cut = input.ConsumeIntegralInRange<std::size_t>(0, size);
    const std::string text = input.ConsumeRemainingBytesAsString();

    const Decoded whole = decode_input(text);
    require(whole.consumed <= text.size());
    std::size_t key_bytes = 0;
    for (const std::string& key : whole.keys) {
        require(!key.empty());
        key_bytes += key.size();
    }
    require(key_bytes <= whole.consumed);
    const Decoded rest = decode_input(std::string_view(text).substr(whole.consumed));
    require(rest.consumed == 0 && rest.keys.empty());

    const std::size_t split = cut < text.size() ? cut : text.size();
    std::string pending;
    const auto keys = keys_of_reads({text.substr(0, split), text.substr(split)}, pending);
    require(keys == whole.keys);
    require(pending == text.substr(whole.consumed));
    return 0;
}

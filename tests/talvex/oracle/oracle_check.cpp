// Checks our framing against frames built by an independent implementation (make_frames.py):
// transfer must give the same bytes, and the receiver must accept every frame, alone and back to
// back in random chunk sizes.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "talvex/communication/receiver.hpp"
#include "talvex/communication/transfer.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using talvex::communication::receiver::Receiver;
using talvex::communication::receiver::ReceiverState;
using talvex::protocol::DataType;
using talvex::system::DeviceType;

// The codes stay raw bytes, so a data type outside the catalogue survives loading and can go into
// transfer unchanged.
struct Case {
    std::uint8_t data_type;
    std::uint8_t from;
    std::uint8_t to;
    Bytes payload;
    Bytes frame;
};

// A lone dash stands for no bytes, because >> cannot read an empty field. Digits are taken in
// pairs, so 0A55 gives 0A and 55; an odd last digit is dropped, and stoul throws on a pair such as
// zz.
Bytes from_hex(const std::string& text) {
    Bytes bytes;
    if (text == "-") return bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// A case is five fields in the order type, from, to, payload, frame, and line breaks count as
// plain white space. Reading stops at the first incomplete group. A file that cannot be opened
// gives an empty list, which main rejects.
std::vector<Case> load(const char* path) {
    std::vector<Case> cases;
    std::ifstream in(path);
    std::string type, from, to, payload, frame;
    while (in >> type >> from >> to >> payload >> frame) {
        cases.push_back({static_cast<std::uint8_t>(std::stoul(type, nullptr, 16)),
                         static_cast<std::uint8_t>(std::stoul(from, nullptr, 16)),
                         static_cast<std::uint8_t>(std::stoul(to, nullptr, 16)), from_hex(payload),
                         from_hex(frame)});
    }
    return cases;
}

// The frame as the receiver should hand it over: the data type passes through the catalogue.
bool matches(const Receiver& receiver, const Case& c) {
    const auto& header = receiver.get_header();
    return header.data_type == talvex::protocol::data_type_from_u8(c.data_type) &&
           header.length == c.payload.size() && static_cast<std::uint8_t>(header.from) == c.from &&
           static_cast<std::uint8_t>(header.to) == c.to && receiver.get_data() == c.payload;
}

// A frozen wall clock: the time-out has tests of its own, and a loaded machine must not fail this.
Receiver frozen_receiver() {
    return Receiver([] { return talvex::clock::Nanos{0}; });
}

int check_one_by_one(const std::vector<Case>& cases) {
    int failures = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Bytes built = talvex::communication::transfer::transfer(
            static_cast<DataType>(c.data_type), static_cast<DeviceType>(c.from),
            static_cast<DeviceType>(c.to), c.payload);
        // A new receiver per case keeps a refused frame from disturbing the next one.
        Receiver receiver = frozen_receiver();
        receiver.push_slice(c.frame);
        // check has to run before matches, which looks at the header and data only once a frame is
        // ready.
        const bool accepted = receiver.check() == ReceiverState::FrameReady && matches(receiver, c);
        if (built != c.frame || !accepted) {
            std::cerr << "case " << i << ": " << (built != c.frame ? "transfer differs" : "")
                      << (accepted ? "" : " receiver refused") << "\n";
            ++failures;
        }
    }
    return failures;
}

// Sends the frames as one stream through a single receiver, in chunks of 1 to 600 bytes. A frame
// with a 255-byte payload has 263 bytes, so a chunk may split one frame or complete several. next
// is the index of the case expected now, and the seed makes a failing split repeatable.
int check_back_to_back(const std::vector<Case>& cases, std::uint32_t seed) {
    Bytes stream;
    for (const Case& c : cases) stream.insert(stream.end(), c.frame.begin(), c.frame.end());

    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::size_t> chunk_size(1, 600);
    Receiver receiver = frozen_receiver();
    std::size_t next = 0;
    int failures = 0;
    for (std::size_t pos = 0; pos < stream.size();) {
        const std::size_t n = std::min(chunk_size(rng), stream.size() - pos);
        receiver.push_slice(std::span(stream).subspan(pos, n));
        pos += n;
        // Drains the receiver before more bytes go in, since one chunk can complete several
        // frames.
        while (receiver.check() == ReceiverState::FrameReady) {
            // clear comes before the comparison, so the header and data of the finished frame have
            // to stay readable after it.
            receiver.clear();
            // The bound is tested first, so a surplus frame counts as a failure and does not index
            // past the cases.
            if (next >= cases.size() || !matches(receiver, cases[next])) {
                std::cerr << "stream: frame " << next << " differs\n";
                ++failures;
            }
            ++next;
        }
    }
    // Catches frames lost at the end of the stream, which the loop above cannot notice.
    if (next != cases.size()) {
        std::cerr << "stream: " << next << " of " << cases.size() << " frames accepted\n";
        ++failures;
    }
    return failures;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: talvex_oracle_check CASES_FILE\n";
        return 2;
    }
    const std::vector<Case> cases = load(argv[1]);
    // Keeps a missing or truncated file from passing with little or nothing compared.
    if (cases.size() < 1000) {
        std::cerr << "only " << cases.size() << " cases read from " << argv[1] << "\n";
        return 1;
    }
    int failures = check_one_by_one(cases);
    for (std::uint32_t seed : {1u, 2u, 3u}) failures += check_back_to_back(cases, seed);
    std::cout << cases.size() << " frames checked, " << failures << " failures\n";
    // Exit status 2 means wrong usage, 1 too few cases or at least one failure, 0 a full match.
    return failures == 0 ? 0 : 1;
}

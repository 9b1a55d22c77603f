#pragma once
// What each port's service has told so far that a program needs to word its later facts: the
// device's version (for the versions text), the image's block count (for percentages), the block
// the device asked for last, and when its progress and time texts are due.

#include <cstdint>
#include <map>
#include <string>

#include "updater/service_events.hpp"
#include "updater/transfer_pace.hpp"

namespace updater {

class PortTransfers {
public:
    explicit PortTransfers(PaceRule rule) : rule_(rule) {}

    // A service begins on `port`: what an earlier one told is forgotten.
    void opening(const std::string& port);
    void identified(const std::string& port, const Identified& identified);
    // "device -> image" for the image chosen.
    std::string image_chosen(const std::string& port, const ImageChosen& image);
    std::uint16_t block_count(const std::string& port);
    void first_block(const std::string& port, talvex::clock::Nanos at);
    // The device asked for a block at `at`: which reports are due.
    TransferPace::Due asked(const std::string& port, talvex::clock::Nanos at, const Asked& asked);
    // What the device asked for last; block 0 before it asked.
    Asked last_asked(const std::string& port);
    std::int64_t elapsed_ms(const std::string& port, talvex::clock::Nanos at);
    void ended(const std::string& port) { ports_.erase(port); }

private:
    struct Transfer {
        talvex::system::Version device_version{};
        std::uint16_t block_count = 0;
        TransferPace pace;
        Asked last_asked{};
    };
    Transfer& of(const std::string& port);

    PaceRule rule_;
    std::map<std::string, Transfer> ports_;
};

}  // namespace updater

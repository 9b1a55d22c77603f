/*
 * Remembers for each port what earlier facts said, so that later ones can be worded and timed with
 * it. opening starts a port afresh; the other calls work on the port's entry and create it if
 * needed.
 */
#include "updater/port_transfers.hpp"

#include "updater/fact_words.hpp"

namespace updater {

// try_emplace leaves an existing entry untouched; a new one starts with a block count of 0 and its
// own pace under the common rule.
PortTransfers::Transfer& PortTransfers::of(const std::string& port) {
    return ports_.try_emplace(port, Transfer{{}, 0, TransferPace(rule_), {}}).first->second;
}

void PortTransfers::opening(const std::string& port) {
    // Without the erase, of would return the entry of the port's previous transfer, with its old
    // versions and pace.
    ports_.erase(port);
    of(port);
}

void PortTransfers::identified(const std::string& port, const Identified& identified) {
    of(port).device_version = identified.device_version;
}

std::string PortTransfers::image_chosen(const std::string& port, const ImageChosen& image) {
    auto& transfer = of(port);
    transfer.block_count = image.block_count;
    // The device's version is the one identified stored, so that call has to come first for the
    // text to be right.
    return versions_text(transfer.device_version, image.version);
}

std::uint16_t PortTransfers::block_count(const std::string& port) { return of(port).block_count; }

void PortTransfers::first_block(const std::string& port, talvex::clock::Nanos at) {
    of(port).pace.first_block(at);
}

TransferPace::Due PortTransfers::asked(const std::string& port, talvex::clock::Nanos at,
                                       const Asked& asked) {
    auto& transfer = of(port);
    transfer.last_asked = asked;
    return transfer.pace.asked(at);
}

Asked PortTransfers::last_asked(const std::string& port) { return of(port).last_asked; }

std::int64_t PortTransfers::elapsed_ms(const std::string& port, talvex::clock::Nanos at) {
    return of(port).pace.elapsed_ms(at);
}

}  // namespace updater

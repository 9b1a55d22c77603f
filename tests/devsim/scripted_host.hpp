#pragma once
// A host built on the serial link that updates one device the simple way: it asks for the
// device's information, then answers every UpdateLocation with that block and the next, and
// sends its last update again after a silence. It records what the device said.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "talvex/file.hpp"
#include "talvex/protocol/update.hpp"
#include "talvex_sp/drone.hpp"

namespace devsim_test {

struct HostSettings {
    std::uint64_t resend_after_ms = 2000;
    std::int64_t give_up_ms = 10'000;
    talvex::system::DeviceType device = talvex::system::DeviceType::Drone;
};

struct HostRecord {
    std::vector<talvex::protocol::Information> informations;
    std::vector<std::uint16_t> asked;  // every UpdateLocation index, in order
    int resends = 0;
};

class ScriptedHost {
public:
    ScriptedHost(const std::string& path, HostSettings settings);

    bool connected() const { return link_.is_connected(); }
    // Asks until the device reports Ready or Update; empty when it does not within the limit.
    std::optional<talvex::protocol::Information> wait_until_ready();
    // Asks where the device stands, then sends it the image; true once it reports Complete.
    bool send_image(const talvex::file::EncryptedBinary& image);
    // Writes raw bytes, as a confused host or a noisy line would.
    bool send_raw(const std::vector<std::uint8_t>& bytes);
    const HostRecord& record() const { return record_; }

private:
    bool time_left() const;
    void send_update(const talvex::protocol::Update& update);
    talvex::protocol::Data look();

    talvex_sp::Drone link_;
    HostSettings settings_;
    talvex::clock::Nanos started_;
    HostRecord record_;
};

}  // namespace devsim_test

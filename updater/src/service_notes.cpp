#include "service_notes.hpp"

#include <algorithm>

#include "device_check.hpp"
#include "stopwatch.hpp"
#include "talvex/sha256.hpp"
#include "talvex_sp/usb_identity.hpp"

namespace updater {

// Without a known model the information may be the initial values, not the device's own.
void note_device(ServiceRecord& record, const talvex::protocol::Information& information) {
    if (information.model_number == talvex::system::ModelNumber::None) return;
    record.model = talvex::system::to_string(information.model_number);
    record.device_version = talvex::system::to_dotted_string(information.version);
}

void note_image(ServiceRecord& record, const talvex::file::EncryptedBinary& image) {
    record.image_file = image.path;
    record.image_version = talvex::system::to_dotted_string(image.header.version);
}

Outcome serve_and_record(const std::string& port, const Environment& environment,
                         const std::vector<talvex::file::EncryptedBinary>& catalogue,
                         Voice& voice) {
    ServiceRecord record;
    if (!environment.record) return serve_device(port, environment, catalogue, voice, record);

    record.started = std::chrono::system_clock::now();
    record.port = port;
    // Asked before the service: a device that restarts after its update leaves the bus.
    auto usb = talvex_sp::find_usb_identity(port);
    record.usb_serial = std::move(usb.serial);
    record.usb_vendor = std::move(usb.vendor);
    record.usb_product = std::move(usb.product);
    const Stopwatch since_start(environment.monotonic);
    voice.forget_said();

    const Outcome outcome = serve_device(port, environment, catalogue, voice, record);

    record.seconds = static_cast<double>(since_start.elapsed_ms()) / 1000.0;
    record.outcome = voice.last_said();
    // Hashed once the device is served, so that the record costs the device no time.
    const auto image =
        std::ranges::find(catalogue, record.image_file, &talvex::file::EncryptedBinary::path);
    if (!record.image_file.empty() && image != catalogue.end()) {
        record.image_sha256 = talvex::sha256_hex(image->data);
    }
    environment.record(record);
    return outcome;
}

}  // namespace updater

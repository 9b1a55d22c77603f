// Uses the protocol library and the serial link as another program of the family would: frames a
// request for a device's information, and opens a link on the path given, which must not exist.
#include <cstdio>
#include <talvex/communication/transfer.hpp>
#include <talvex/protocol/update.hpp>
#include <talvex_sp/drone.hpp>
#include <talvex_sp/port_list.hpp>

namespace {

bool frames_a_request() {
    using talvex::protocol::DataType;
    using talvex::system::DeviceType;
    const talvex::protocol::Request request(DataType::Information);
    const auto frame = talvex::communication::transfer::transfer(
        DataType::Request, DeviceType::Updater, DeviceType::Drone, request.to_vec());
    // Two start bytes, four header bytes, the one payload byte and the two CRC bytes.
    return frame.size() == 9 && frame[0] == 0x0A && frame[1] == 0x55 && frame[6] == 0x07;
}

bool refuses_a_missing_port(const char* path) {
    const talvex_sp::Drone link(path);
    return !link.is_connected() && link.open_failure() != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: talvex_consumer MISSING_PORT_PATH\n");
        return 2;
    }
    if (!frames_a_request()) {
        std::fprintf(stderr, "the request frame is wrong\n");
        return 1;
    }
    if (!refuses_a_missing_port(argv[1])) {
        std::fprintf(stderr, "a link opened on %s\n", argv[1]);
        return 1;
    }
    // Only proves that libudev comes along with the serial link: a container may list no ports.
    const auto ports = talvex_sp::list_ports();
    std::printf("talvex consumer: request framed, missing port refused, %s\n",
                ports ? "ports listed" : "port listing unavailable");
    return 0;
}

#pragma once
// One row per port that a bench serves, kept in plug order from the reports of each service. The
// faces show the rows once two or more devices are in the table; with one device they keep their
// single-device screen and page.

#include <cstdint>
#include <string>
#include <vector>

namespace updater {

// How a row's outcome reads at a glance: green when complete, red when the device was left in
// need of a hand, neutral while it is served or when the program stopped it.
enum class RowTone : std::uint8_t { Neutral, Complete, Failed };

// What one port's service shows.
struct DeviceRow {
    std::string port;
    std::string model{};
    std::string versions{};  // "device -> image"
    double percent = 0.0;    // how far the transfer is, 0 to 100 (above 100 past the end)
    std::string status{};    // the status or time text; once ended, the outcome
    bool ended = false;      // the service is over and `status` says how it ended
    std::string place{};     // what the row is called: the socket's label, the socket, or empty
    std::string socket{};    // the hub socket, for the rows' order; empty when unknown
    RowTone tone = RowTone::Neutral;

    bool operator==(const DeviceRow&) const = default;
};

// A report of one port's service, tagged with its port.
struct PortReport {
    enum class Kind : std::uint8_t { Model, Versions, Progress, Status, Ended, Gone };

    std::string port;
    Kind kind = Kind::Status;
    std::string text;      // model, versions, status or outcome text
    double percent = 0.0;  // Progress only

    static PortReport model(std::string port, std::string text);
    static PortReport versions(std::string port, std::string text);
    static PortReport progress(std::string port, double percent);
    static PortReport status(std::string port, std::string text);
    // The service is over; its outcome ("Update Complete", "Failed to Connect", ...) stays shown.
    static PortReport ended(std::string port, std::string outcome);
    // The port left the port list: the device was unplugged.
    static PortReport gone(std::string port);

    bool operator==(const PortReport&) const = default;
};

// The outcome a row keeps when its device is unplugged during its service.
inline constexpr const char* device_disconnected = "Device disconnected";

// Rows in plug order. The first report of a port not in the table adds its row at the end. A row
// that has ended keeps its outcome and ignores further reports until its port is gone, which
// removes the row; a port gone during its service ends the row with "Device disconnected". A port
// counts as new only after it has left the port list, so a new service always finds its port gone
// from the table or ending there.
class DeviceTable {
public:
    // True when the rows changed.
    bool apply(const PortReport& report);
    const std::vector<DeviceRow>& rows() const { return rows_; }

private:
    std::vector<DeviceRow> rows_;
};

}  // namespace updater

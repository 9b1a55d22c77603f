#pragma once
// The rows of a bench, folded from the facts of each port's service: one row per port that is
// served, waits for a free place, or has ended and is still plugged. Both programs show these
// rows from two devices on; each words the row's status itself.

#include <string>
#include <vector>

#include "updater/device_rows.hpp"
#include "updater/service_events.hpp"

namespace updater {

// What a port waiting for a free place shows in its row.
inline constexpr const char* waiting_for_free_place = "Waiting for a free place";

class BenchRows {
public:
    // A service begins: the port's row starts afresh (or is added), named by its socket.
    void opening(const std::string& port, const Opening& opening);
    // The port waits for a free place.
    void waiting(const std::string& port);
    void model(const std::string& port, const std::string& text);
    void versions(const std::string& port, const std::string& text);
    void progress(const std::string& port, double percent);
    void status(const std::string& port, const std::string& text);
    // The service is over: the row keeps the ending's text, coloured by it; complete reads 100 %.
    void ended(const std::string& port, Ending ending);
    // The port left the list: its row goes.
    void gone(const std::string& port);

    // Rows with a known socket first, in socket order, then the others in the order they came.
    const std::vector<DeviceRow>& rows() const { return rows_; }

private:
    DeviceRow* find(const std::string& port);
    // The row of a port in service; null once it has ended (it ignores late news then).
    DeviceRow* serving(const std::string& port);

    std::vector<DeviceRow> rows_;
};

// How an ending reads at a glance: complete, failed (the device needs a hand), or neutral for a
// service the program stopped.
RowTone tone_of(Ending ending);
// How the socket named in `opening` reads in a row: its label, else the socket, else nothing.
std::string place_of(const Opening& opening);
// "1-1.2" before "1-1.10": numbers in socket paths compare as numbers.
bool socket_before(const std::string& a, const std::string& b);

}  // namespace updater

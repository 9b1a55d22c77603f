#pragma once
// The one bench state: every fact the engine and the program emit, folded into typed state with
// no words in it. Each face (the terminal screen, the window's page, its trace, the metrics) only
// words a `Bench`; what a person sees is thus decided once, here and in the rules beside it.

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "faces/transfer_pace.hpp"
#include "talvex/clock.hpp"
#include "talvex/system.hpp"
#include "updater/service_events.hpp"

namespace faces {

// Where a port's service is.
enum class Step : std::uint8_t {
    WaitingForPlace,  // plugged while every place of the bench is taken
    Opening,
    Connected,
    Identified,    // the device named its model
    Locating,      // asked where the device wants to begin
    Located,       // the device named a block within the location window
    LocationOver,  // the location window is over
    Transferring,  // the first block went out
    Ended,
};

// What a service told last among its step, its time and the device's own word in a transfer:
// the line a face keeps for the latest news shows that one.
enum class News : std::uint8_t { Step, Time, DeviceReport };

// A place in the image: block `block` of `of`.
struct BlockAt {
    std::uint16_t block = 0;
    std::uint16_t of = 0;
    bool operator==(const BlockAt&) const = default;
};

// The time estimate that fell due last: `elapsed_ms` since the first block, the device at `at`.
struct TimeDue {
    std::int64_t elapsed_ms = 0;
    BlockAt at;
    bool operator==(const TimeDue&) const = default;
};

struct PortState {
    std::string port{};
    std::string socket{};        // hub socket, empty when unknown
    std::string socket_label{};  // the bench's label for it, empty when none
    Step step = Step::Opening;
    News latest = News::Step;
    talvex::system::ModelNumber model = talvex::system::ModelNumber::None;
    talvex::system::Version device_version{};
    std::optional<talvex::system::Version> image_version{};  // set once an image is chosen
    std::uint16_t block_count = 0;
    std::optional<BlockAt> located{};   // the block named within the location window
    updater::Asked last_asked{};        // what the device asked for last
    std::optional<BlockAt> progress{};  // where the program's progress report last fell due
    std::optional<TimeDue> time{};      // the time estimate that fell due last
    std::optional<talvex::system::ModeUpdate> device_report{};  // its last word in a transfer
    std::optional<updater::Ending> ending{};                    // once ended
    std::uint32_t resends = 0;
    talvex::clock::Nanos opened_at{};
    std::optional<talvex::clock::Nanos> first_block_at{};

    bool operator==(const PortState&) const = default;
};

// How a program reports a transfer: its own intervals, and which facts move its bar at once.
struct ReportRule {
    PaceRule pace;
    bool located_moves_bar = false;      // the block named in the location window shows at once
    bool block_zero_shown = false;       // a report due while the device is at block 0 shows
    bool device_word_moves_bar = false;  // the device's word brings the bar to its last ask
};

// The bounds (seconds) of the completed-transfer histogram's buckets, each counting transfers
// that took at most that long.
inline constexpr std::array<std::int64_t, 7> transfer_seconds_bounds{30,  60,  120, 180,
                                                                     300, 450, 600};

struct TransferSeconds {
    std::array<std::uint64_t, transfer_seconds_bounds.size()> bucket_counts{};  // cumulative
    double sum_seconds = 0.0;
    std::uint64_t count = 0;
    bool operator==(const TransferSeconds&) const = default;
};
void observe(TransferSeconds& histogram, double seconds);

struct EndedKey {
    updater::Ending ending = updater::Ending::NotCompleted;
    talvex::system::ModelNumber model = talvex::system::ModelNumber::None;  // None: never named
    std::string socket;
    auto operator<=>(const EndedKey&) const = default;
};

struct ImageInUse {
    talvex::system::Version version{};
    std::string sha256;
    std::string file;
    bool operator==(const ImageInUse&) const = default;
};

// What the bench has done since the program started.
struct Tally {
    std::uint64_t updated = 0;      // services that ended complete
    std::uint64_t not_updated = 0;  // every other ending
    std::map<EndedKey, std::uint64_t> ended;
    std::uint64_t blocks_resent = 0;
    TransferSeconds completed_transfers;  // from opening to the end of each completed service
    std::optional<std::chrono::system_clock::time_point> last_ended;
    std::map<talvex::system::ModelNumber, ImageInUse> images;  // the last chosen per model
    // Failures one after the other at each hub socket, reset by its next good service.
    std::map<std::string, std::uint32_t> failures_in_a_row;
    bool operator==(const Tally&) const = default;
};

// What an ending says of the socket's line. A device in its application or of a model with no
// image, and a stop by the program, say nothing of the socket: they leave its streak as it is.
enum class SocketVerdict : std::uint8_t { Good, Failed, Silent };
SocketVerdict socket_verdict(updater::Ending ending);

struct RecordsOn {
    bool operator==(const RecordsOn&) const = default;
};
using RecordsState = std::variant<RecordsOn, updater::RecordsElsewhere, updater::RecordsOff>;

// What the screen shows with no device of its own: the start, what the last device left, or the
// firmware folder's news.
enum class Resting : std::uint8_t { Start, LeftByDevice, NoImages, ImagesAgain };

class Bench {
public:
    explicit Bench(ReportRule rule) : rule_(rule) {}

    void take(const updater::ServiceEvent& event);

    // Ports with a known socket first, in socket order, then the others in the order they came.
    const std::vector<PortState>& ports() const { return ports_; }
    // The state the last port to leave had; what stands while no device is plugged.
    const std::optional<PortState>& left() const { return left_; }
    Resting resting() const { return resting_; }
    const std::string& folder() const { return folder_; }
    bool folder_empty() const { return folder_empty_; }
    const RecordsState& records() const { return records_; }
    const std::optional<std::string>& labels_off() const { return labels_off_; }
    // Why the metrics file cannot be written; none while it can (or there is none).
    const std::optional<std::string>& metrics_off() const { return metrics_off_; }
    const Tally& tally() const { return tally_; }

private:
    void on(PortState* port, const updater::ServiceEvent& event, const updater::Opening& opening);
    void on(PortState* port, const updater::ServiceEvent&, const updater::Connected&);
    void on(PortState* port, const updater::ServiceEvent&, const updater::InformationReceived&);
    void on(PortState* port, const updater::ServiceEvent&, const updater::Identified&);
    void on(PortState* port, const updater::ServiceEvent&, const updater::ImageChosen&);
    void on(PortState* port, const updater::ServiceEvent&, const updater::LocationAsked&);
    void on(PortState* port, const updater::ServiceEvent&, const updater::Located&);
    void on(PortState* port, const updater::ServiceEvent&, const updater::LocationDone&);
    void on(PortState* port, const updater::ServiceEvent&, const updater::FirstBlock&);
    void on(PortState* port, const updater::ServiceEvent&, const updater::Asked&);
    void on(PortState* port, const updater::ServiceEvent&, const updater::Ended&);
    void on(PortState* port, const updater::ServiceEvent&, const updater::CatalogueRead&);
    void on(PortState* port, const updater::ServiceEvent&, const updater::FolderEmpty&);
    void on(PortState* port, const updater::ServiceEvent&, const updater::PortCount&);
    void on(PortState* port, const updater::ServiceEvent&, const updater::PortWaiting&);
    void on(PortState* port, const updater::ServiceEvent&, const updater::PortGone&);
    void on(PortState* port, const updater::ServiceEvent&, const updater::RecordsOff&);
    void on(PortState* port, const updater::ServiceEvent&, const updater::RecordsElsewhere&);
    void on(PortState* port, const updater::ServiceEvent&, const updater::MetricsOff&);
    void on(PortState* port, const updater::ServiceEvent&, const updater::LabelsOff&);

    PortState* find(const std::string& port);
    void count_ended(const PortState* port, const updater::ServiceEvent& event,
                     const updater::Ended& ended);

    ReportRule rule_;
    std::vector<PortState> ports_;
    std::map<std::string, TransferPace> paces_;
    std::optional<PortState> left_;
    Resting resting_ = Resting::Start;
    std::string folder_;
    bool folder_empty_ = false;
    RecordsState records_;
    std::optional<std::string> labels_off_;
    std::optional<std::string> metrics_off_;
    Tally tally_;
};

// Services under way and ports waiting for a free place.
std::size_t in_service(const Bench& bench);
std::size_t waiting(const Bench& bench);

}  // namespace faces

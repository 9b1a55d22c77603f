/*
 * Runs one port's service and gives each fact it emits first to a Speaker, which puts it into
 * words through the Voice, then to a recorder if the environment asks for one. The Speaker keeps
 * what later wording needs: the device's version from Identified, then the block count and the
 * TransferReports from ImageChosen. Facts told through reports_ therefore rely on ImageChosen
 * having come first. A refused report is only remembered while facts arrive; it decides the
 * Outcome once the service has ended.
 */
#include "service_notes.hpp"

#include <chrono>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

#include "service/serve_port.hpp"
#include "talvex/sha256.hpp"
#include "transfer_reports.hpp"
#include "updater/recorder.hpp"

namespace updater {
namespace {

// The snapshot being built is its own check for duplicates, so the catalogue's order decides: of
// images listed for models A, B, A, the third is neither kept nor hashed.
CatalogueSnapshot first_listed_per_model(
    const std::vector<talvex::file::EncryptedBinary>& catalogue) {
    CatalogueSnapshot snapshot;
    for (const auto& image : catalogue) {
        if (snapshot.for_model(image.header.model_number) != nullptr) continue;
        // The hash covers the image's data alone, not its header.
        snapshot.images.push_back({image, talvex::sha256_hex(image.data)});
    }
    return snapshot;
}

// Says each fact as the face routes it; `refused` once a report could not be delivered.
class Speaker {
public:
    Speaker(const std::string& port, Voice& voice, const talvex::clock::Source& clock)
        : port_(port), voice_(voice), clock_(clock) {}

    void take(const Fact& fact) {
        std::visit([this](const auto& each) { say(each); }, fact);
    }
    // Endings outside the named cases, such as TimeLimit or EarlyComplete, get no words here but
    // still yield an Outcome. The closing words can be refused too, so refused_ is read after the
    // switch, and a refusal outweighs even a completed update.
    Outcome end(Ending ending) {
        switch (ending) {
            case Ending::Completed:
                // Completed needs reports_ to be filled; AlreadyComplete speaks to the voice
                // directly and does not.
                tell(reports_->complete());
                break;
            case Ending::AlreadyComplete:
                tell(voice_.say(Note::UpdateComplete, "Update Complete"));
                break;
            case Ending::ApplicationMode:
            case Ending::NoImageForModel:
            case Ending::FailedToConnect:
            case Ending::PortInUse:
            case Ending::Disconnected:
                tell(voice_.say(note_of(ending), std::string(ending_text(ending))));
                break;
            default:
                break;
        }
        if (refused_) return Outcome::Stopped;
        return is_complete(ending) ? Outcome::Completed : Outcome::NotCompleted;
    }

private:
    static Note note_of(Ending ending) {
        switch (ending) {
            case Ending::ApplicationMode:
                return Note::ReconnectBootloader;
            case Ending::NoImageForModel:
                return Note::NoFirmwareForModel;
            case Ending::Disconnected:
                return Note::DeviceDisconnected;
            // Of the endings that end() passes in, FailedToConnect and PortInUse both land here
            // and share one note; their text is looked up separately.
            default:
                return Note::FailedToConnect;
        }
    }
    // Once set, refused_ stays set: a later report that gets through does not clear it.
    void tell(bool delivered) { refused_ = refused_ || !delivered; }

    void say(const Opening&) {
        tell(voice_.say(Note::ConnectAttempt, "Connect to : " + port_));
        tell(voice_.say(Note::ConnectAttemptShort, "Connect to " + port_));
    }
    void say(const Connected&) { tell(voice_.say(Note::Connected, "Connected")); }
    void say(const InformationReceived& received) {
        auto text = "Received Information" + talvex::protocol::to_string(received.information);
        // Only information received in the transfer may go through reports_, which is empty until
        // an image is chosen.
        tell(received.in_transfer ? reports_->information(text)
                                  : voice_.say(Note::InformationInCheck, std::move(text)));
    }
    void say(const Identified& identified) {
        device_version_ = identified.device_version;
        tell(voice_.model(talvex::system::to_string(identified.model)));
    }
    void say(const ImageChosen& image) {
        block_count_ = image.block_count;
        // The count must be stored first, as the reports are built with it. From here on reports_
        // may be dereferenced.
        reports_.emplace(voice_, clock_, block_count_);
        tell(voice_.version(talvex::system::to_dotted_string(device_version_) + " -> " +
                            talvex::system::to_dotted_string(image.version)));
    }
    void say(const LocationAsked&) { tell(reports_->location_asked()); }
    void say(const Located& located) {
        tell(reports_->located(located.location.index_block_next,
                               "UpdateLocation" + talvex::protocol::to_string(located.location) +
                                   " / " + std::to_string(block_count_)));
    }
    void say(const LocationDone&) { tell(reports_->location_done()); }
    void say(const FirstBlock&) { tell(reports_->first_block()); }
    void say(const Asked& asked) { tell(reports_->asked(asked.index)); }
    // Takes any fact without an overload of its own, since a plain function wins over a template
    // on an equal match. A new kind of fact thus compiles and stays unspoken until it gets a
    // say().
    template <class IdleFact>
    void say(const IdleFact&) {}

    const std::string& port_;
    Voice& voice_;
    const talvex::clock::Source& clock_;
    talvex::system::Version device_version_{};
    std::uint16_t block_count_ = 0;
    std::optional<TransferReports> reports_;
    bool refused_ = false;
};

}  // namespace

Outcome serve_and_record(const std::string& port, const Environment& environment,
                         const std::vector<talvex::file::EncryptedBinary>& catalogue,
                         Voice& voice) {
    Speaker speaker(port, voice, environment.monotonic);
    std::optional<record::Recorder> recorder;
    if (environment.record) recorder.emplace(environment.record);
    const auto stamped = [&](Fact fact) {
        return ServiceEvent{port, environment.monotonic(), std::chrono::system_clock::now(),
                            std::move(fact)};
    };
    const Emit emit = [&](Fact fact) {
        // The speaker reads the fact before it is moved into the event; the other way round it
        // would see a moved-from value.
        speaker.take(fact);
        if (recorder) recorder->take(stamped(std::move(fact)));
    };
    const auto end = serve_port(port, environment, first_listed_per_model(catalogue), emit);
    const Outcome outcome = speaker.end(end.ending);
    // The ending is recorded last, after its words were said, and carries the resend count, which
    // the speaker never gets.
    if (recorder) recorder->take(stamped(Ended{end.ending, end.resends}));
    return outcome;
}

}  // namespace updater

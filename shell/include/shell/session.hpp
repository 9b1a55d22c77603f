#pragma once
// One program around the engine, the same for every face. The session owns the event queue, the
// engine thread (`engine`: Updater::start, then run), the writer thread (`records`: the update
// record folded from the facts, appended to the file and the journal) and the signals that end
// the program. A face only shows the facts: it takes them with take() on its own thread, at its
// own pace, and ends the session with stop(). No file, journal, folder read or hash runs on the
// face's thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/channel.hpp"
#include "talvex/result.hpp"
#include "talvex/unique_fd.hpp"
#include "updater/event_queue.hpp"
#include "updater/update_record.hpp"
#include "updater/updater.hpp"
#include "updater_options.hpp"

namespace shell {

class MetricsView;

// A face's fold of the facts: each fact handed over, in the queue's order.
using View = std::function<void(const updater::ServiceEvent& event)>;

struct Setup {
    std::string program;  // stamped on each record: "velkar_updater_cli"
    command_line::UpdaterOptions options;
    // The signals the face answers (those that end it, and any of its own such as a resize).
    // Each one not ignored by whoever started the program is read from signals_fd().
    std::vector<int> signals;
    // The engine's surroundings: the machine's own, unless a test gives others. The firmware
    // folder comes from the options, the socket labeller from the bench's sockets file.
    updater::Environment environment = updater::Environment::real();
};

class Session {
public:
    // Blocks the signals in this thread and every thread started after (so call it before any
    // other thread starts), opens the record, reads the hub socket labels and finds where the
    // metrics go (--metrics, VELKAR_METRICS_FILE, node_exporter's folder). What is off is
    // queued as the first facts: RecordsOff, RecordsElsewhere, LabelsOff.
    static talvex::Result<std::unique_ptr<Session>> open(Setup setup);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // A signalfd of the setup's signals: readable when one came.
    int signals_fd() const { return signals_.get(); }
    // Notified when a fact comes into an empty queue; take() takes them all.
    updater::channel::Wakeup& news() const { return *news_; }
    // Who keeps the records, as each record line is stamped.
    const updater::record::Stamp& stamp() const { return stamp_; }

    // Starts the writer and the engine thread; later calls do nothing.
    talvex::Result<void> start();
    // Hands every queued fact to `view`, then the whole batch to the writer in one message. True
    // when any fact came.
    bool take(const View& view);
    // Every service is cut and no new one starts; the engine thread is joined at stop().
    void stop_updates();
    // Stops the engine and joins it, hands its last facts to `view` and to the writer, and joins
    // the writer: every cut device's record line is written when it returns. Later calls do
    // nothing.
    void stop(const View& view = nullptr);

private:
    using Batch = std::vector<updater::ServiceEvent>;

    Session(talvex::UniqueFd signals, std::shared_ptr<updater::channel::Wakeup> news,
            std::shared_ptr<updater::channel::Wakeup> writer_wakeup,
            updater::Environment environment, std::shared_ptr<updater::record::RecordSink> sink,
            std::unique_ptr<MetricsView> metrics, updater::record::Stamp stamp);

    talvex::UniqueFd signals_;
    std::shared_ptr<updater::channel::Wakeup> news_;
    updater::EventQueue queue_;
    updater::Updater engine_;
    std::shared_ptr<updater::record::RecordSink> sink_;  // null: records are off
    std::unique_ptr<MetricsView> metrics_;               // null: no metrics file
    updater::record::Stamp stamp_;
    std::shared_ptr<updater::channel::Wakeup> writer_wakeup_;
    std::optional<shell::channel::Sender<Batch>> to_writer_;
    std::thread writer_;
    std::thread engine_thread_;
    bool started_ = false;
};

}  // namespace shell

/*
 * Moves facts from the engine to the face and on to the writer. The engine thread and the program
 * itself push into one queue; the face's thread drains it with take(), which shows each fact and
 * then passes the batch through a channel to the records thread. That thread can push facts back
 * into the same queue when a record or metrics write fails. The shutdown in stop() follows the
 * flow: engine first, then the last batch, then the writer.
 */
#include "shell/session.hpp"

#include <pthread.h>

#include <algorithm>
#include <system_error>

#include "metrics/metrics_file.hpp"
#include "metrics_view.hpp"
#include "program_facts.hpp"
#include "program_version.hpp"
#include "record_writer.hpp"
#include "shell/signals.hpp"
#include "socket_listing.hpp"
#include "updater/recorder.hpp"

namespace shell {
namespace {

// A thread named as `top` shows it, or why the system would not start one.
template <class Work>
talvex::Result<std::thread> named_thread(const char* name, Work work) {
    // std::thread reports a failed start by throwing; here that becomes an error result, like the
    // other failures of start().
    try {
        // Only the pointer is captured, so `name` must outlive the thread; the callers pass string
        // literals. Linux takes at most 15 characters.
        return std::thread([name, work = std::move(work)]() mutable {
            pthread_setname_np(pthread_self(), name);
            work();
        });
    } catch (const std::system_error& failure) {
        return talvex::Error{std::string("starting the ") + name + " thread: " + failure.what()};
    }
}

// What the writer's record or metrics read: the services' steps and the ports' comings and goings
// (for the devices in service and waiting), and where the records go.
bool written(const updater::Fact& fact) {
    return updater::record::Recorder::reads(fact) ||
           std::holds_alternative<updater::PortWaiting>(fact) ||
           std::holds_alternative<updater::PortGone>(fact) ||
           std::holds_alternative<updater::RecordsOff>(fact) ||
           std::holds_alternative<updater::RecordsElsewhere>(fact);
}

}  // namespace

talvex::Result<std::unique_ptr<Session>> Session::open(Setup setup) {
    auto signals = open_signals(setup.signals);
    if (!signals) return talvex::Error{signals.error()};
    auto news = updater::channel::Wakeup::create();
    if (!news) return talvex::Error{news.error()};
    auto writer_wakeup = updater::channel::Wakeup::create();
    if (!writer_wakeup) return talvex::Error{writer_wakeup.error()};

    // Facts are collected here because the queue exists only once the session is built; they are
    // pushed before the caller gets the session, so they come first.
    std::vector<updater::Fact> off;
    auto environment = std::move(setup.environment);
    environment.firmware_folder = setup.options.firmware_folder;
    if (auto labeller = command_line::socket_labeller()) {
        environment.socket_label = std::move(*labeller);
    } else {
        off.emplace_back(updater::LabelsOff{labeller.error()});
    }
    std::shared_ptr<updater::record::RecordSink> sink;
    if (auto opened = updater::record::open_sink(setup.options.log_file, setup.program,
                                                 command_line::program_version)) {
        sink = std::move(*opened);
        if (auto elsewhere = record_place_fact(*sink)) off.push_back(std::move(*elsewhere));
    } else {
        off.emplace_back(updater::RecordsOff{opened.error()});
    }
    std::unique_ptr<MetricsView> metrics;
    if (auto path = metrics::metrics_path(setup.options.metrics_file)) {
        metrics = std::make_unique<MetricsView>(metrics::MetricsFile(std::move(*path)),
                                                setup.program, command_line::program_version);
    }
    // The constructor is private, so std::make_unique cannot call it.
    std::unique_ptr<Session> session(
        new Session(std::move(*signals), std::move(*news), std::move(*writer_wakeup),
                    std::move(environment), std::move(sink), std::move(metrics),
                    updater::record::program_stamp(setup.program, command_line::program_version)));
    for (auto& fact : off) session->queue_.push(program_fact(std::move(fact)));
    return session;
}

// queue_ is given the same wakeup that news() hands out, so news_ must stay declared, and thus
// initialised, before it.
Session::Session(talvex::UniqueFd signals, std::shared_ptr<updater::channel::Wakeup> news,
                 std::shared_ptr<updater::channel::Wakeup> writer_wakeup,
                 updater::Environment environment,
                 std::shared_ptr<updater::record::RecordSink> sink,
                 std::unique_ptr<MetricsView> metrics, updater::record::Stamp stamp)
    : signals_(std::move(signals)),
      news_(std::move(news)),
      queue_(news_),
      engine_(std::move(environment)),
      sink_(std::move(sink)),
      metrics_(std::move(metrics)),
      stamp_(std::move(stamp)),
      writer_wakeup_(std::move(writer_wakeup)) {}

// A std::thread destroyed while joinable ends the process, and both threads use members, so they
// are joined before any member goes.
Session::~Session() { stop(); }

talvex::Result<void> Session::start() {
    if (started_) return {};
    started_ = true;
    auto [to_writer, batches] = shell::channel::make<Batch>(writer_wakeup_);
    auto writer = named_thread("records", [this, batches = std::move(batches)]() mutable {
        write_records(batches, *writer_wakeup_, sink_.get(), queue_, metrics_.get());
    });
    if (!writer) return talvex::Error{writer.error()};
    writer_ = std::move(*writer);
    to_writer_.emplace(std::move(to_writer));
    auto engine = named_thread("engine", [this] {
        engine_.start(queue_);
        engine_.run(queue_);
    });
    // The writer is already running at this point; stop() joins it even though engine_thread_ was
    // never set.
    if (!engine) return talvex::Error{engine.error()};
    engine_thread_ = std::move(*engine);
    return {};
}

bool Session::take(const View& view) {
    Batch batch = queue_.take_all();
    if (batch.empty()) return false;
    if (view) {
        for (const auto& event : batch) view(event);
    }
    // A frame of progress alone leaves the writer asleep.
    const bool recorded = std::ranges::any_of(
        batch, [](const updater::ServiceEvent& event) { return written(event.fact); });
    // One matching fact sends the whole batch: a single PortGone among twenty progress facts wakes
    // the writer with all twenty-one. The move comes last, since the view and the check both read
    // the batch.
    if (to_writer_ && recorded) to_writer_->send(std::move(batch));
    return true;
}

void Session::stop_updates() { engine_.stop(); }

void Session::stop(const View& view) {
    // The engine is joined before the queue is drained, so nothing it pushed can arrive after this
    // take(). The writer's channel is still open then, which gets that batch to the records.
    engine_.stop();
    if (engine_thread_.joinable()) engine_thread_.join();
    take(view);
    // The writer ends once it has written every batch sent before its channel closed.
    to_writer_.reset();
    if (writer_.joinable()) writer_.join();
}

}  // namespace shell

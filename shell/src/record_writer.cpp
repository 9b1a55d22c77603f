#include "record_writer.hpp"

#include "program_facts.hpp"
#include "updater/recorder.hpp"

namespace shell {

void write_records(shell::channel::Receiver<Batch>& batches, updater::channel::Wakeup& wakeup,
                   updater::record::RecordSink* sink, updater::EventQueue& queue,
                   MetricsView* metrics) {
    updater::record::Recorder recorder(
        sink == nullptr
            ? updater::record::Recorder::Sink()
            : [sink, &queue](const updater::ServiceRecord& record) {
                  if (sink->append(record)) return;
                  queue.push(program_fact(updater::RecordsOff{sink->off_why().value_or("")}));
              });
    for (;;) {
        Batch batch;
        const auto status = batches.try_recv(batch);
        if (status == shell::channel::RecvStatus::Value) {
            for (const auto& event : batch) recorder.take(event);
            if (metrics != nullptr) metrics->take(batch);
            continue;
        }
        // Every batch sent so far is folded: the file shows them all, the last ones included.
        if (metrics != nullptr) metrics->write_if_due(queue);
        if (status == shell::channel::RecvStatus::Disconnected) return;
        // While devices are served the figures fall due with no batch, once a second.
        wakeup.wait(metrics != nullptr ? metrics->until_due() : std::nullopt);
    }
}

}  // namespace shell

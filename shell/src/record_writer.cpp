#include "record_writer.hpp"

#include "program_facts.hpp"
#include "updater/recorder.hpp"

namespace shell {

void write_records(updater::channel::Receiver<Batch>& batches, updater::channel::Wakeup& wakeup,
                   updater::record::RecordSink* sink, updater::EventQueue& queue) {
    updater::record::Recorder recorder(
        sink == nullptr
            ? updater::record::Recorder::Sink()
            : [sink, &queue](const updater::ServiceRecord& record) {
                  if (sink->append(record)) return;
                  queue.push(program_fact(updater::RecordsOff{sink->off_why().value_or("")}));
              });
    for (;;) {
        Batch batch;
        switch (batches.try_recv(batch)) {
            case updater::channel::RecvStatus::Value:
                for (const auto& event : batch) recorder.take(event);
                break;
            case updater::channel::RecvStatus::Empty:
                wakeup.wait();
                break;
            case updater::channel::RecvStatus::Disconnected:
                return;
        }
    }
}

}  // namespace shell

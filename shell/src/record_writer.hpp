#pragma once
// The writer thread's work: the update record folded from the facts the faces took, each
// service's line appended to the record file and the journal, and the metrics file kept. A line
// that cannot be kept comes back into the queue as RecordsOff, for every face to show.

#include <memory>
#include <vector>

#include "metrics_view.hpp"
#include "shell/channel.hpp"
#include "updater/event_queue.hpp"
#include "updater/update_record.hpp"

namespace shell {

using Batch = std::vector<updater::ServiceEvent>;

// Returns once the sending end is gone and every batch sent before has been written.
// `sink` null: records are off; `metrics` null: there is no metrics file.
void write_records(shell::channel::Receiver<Batch>& batches, updater::channel::Wakeup& wakeup,
                   updater::record::RecordSink* sink, updater::EventQueue& queue,
                   MetricsView* metrics);

}  // namespace shell

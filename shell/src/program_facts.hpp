#pragma once
// What the program around the engine tells as facts: that its records or its hub labels are off.

#include <memory>
#include <string>

#include "updater/service_events.hpp"
#include "updater/update_record.hpp"

namespace shell {

// A fact of the program itself, stamped now.
updater::ServiceEvent program_fact(updater::Fact fact);

// What the record's place says at the start: RecordsElsewhere when a later place was taken.
std::optional<updater::Fact> record_place_fact(const updater::record::RecordSink& sink);

}  // namespace shell

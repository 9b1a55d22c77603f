#pragma once
// Filling the update record of one service, and handing it over once the service has ended.

#include <string>
#include <vector>

#include "outcome.hpp"
#include "talvex/file.hpp"
#include "talvex/protocol/update.hpp"
#include "updater/environment.hpp"
#include "updater/service_record.hpp"
#include "voice.hpp"

namespace updater {

void note_device(ServiceRecord& record, const talvex::protocol::Information& information);
void note_image(ServiceRecord& record, const talvex::file::EncryptedBinary& image);

// serve_device, then the record to environment.record when there is one.
Outcome serve_and_record(const std::string& port, const Environment& environment,
                         const std::vector<talvex::file::EncryptedBinary>& catalogue, Voice& voice);

}  // namespace updater

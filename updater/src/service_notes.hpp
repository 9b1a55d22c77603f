#pragma once
// The old faces' words for one port's service: its facts said through a Voice as each face
// routes them, and its record folded from the same facts. It goes once the programs word the
// facts themselves.

#include <string>
#include <vector>

#include "outcome.hpp"
#include "talvex/file.hpp"
#include "updater/environment.hpp"
#include "voice.hpp"

namespace updater {

// Serves `port` with the first listed image of each model, then hands its record to
// environment.record when there is one.
Outcome serve_and_record(const std::string& port, const Environment& environment,
                         const std::vector<talvex::file::EncryptedBinary>& catalogue, Voice& voice);

}  // namespace updater

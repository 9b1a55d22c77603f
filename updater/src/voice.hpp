#pragma once
// Speaks for the engine: sends each message where the face routes it, to the status output, the
// console trace or nowhere. Remembers the last status text so a repeat can be left out.

#include <functional>
#include <string>

#include "face.hpp"
#include "outputs.hpp"

namespace updater {

class Voice {
public:
    using Trace = std::function<void(const std::string&)>;

    // Without outputs only trace lines can be given (the window program's catalogue and snapshot
    // run before its page functions are handed over).
    Voice(const Face& face, const Trace& trace, Outputs* outputs, std::string& last_status)
        : face_(face), trace_(trace), outputs_(outputs), last_status_(last_status) {}

    const Face& face() const { return face_; }
    Outputs* outputs() const { return outputs_; }
    const Trace& trace() const { return trace_; }

    // False when the status could not be delivered; the engine must then stop.
    bool say(Note note, std::string text);
    bool model(std::string text);
    bool version(std::string text);
    bool progress(Progress value);
    bool device(const PortReport& report);

    // The last text given anywhere, status or trace: how a service ended, for the update record.
    const std::string& last_said() const { return last_said_; }
    void forget_said() { last_said_.clear(); }

private:
    const Face& face_;
    const Trace& trace_;
    Outputs* outputs_;
    std::string& last_status_;
    std::string last_said_;
};

}  // namespace updater

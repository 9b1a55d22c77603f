#pragma once
// The machine interface's words for the facts: one JSON object a line, for the line's automation
// to read instead of a screen. Each line names its "event"; the facts of a port carry its
// "port". Progress goes out at most about 4 times a second per port, and the record line of each
// service follows its "ended".

#include <map>
#include <string>

#include "updater/recorder.hpp"
#include "updater/service_events.hpp"
#include "updater/update_record.hpp"

namespace cli::json {

// At most one progress line of a port within this time, however often the device asks.
inline constexpr std::int64_t progress_interval_ms = 250;

class JsonLines {
public:
    // `stamp`: who keeps the records, as the record line names them.
    explicit JsonLines(updater::record::Stamp stamp);
    JsonLines(const JsonLines&) = delete;
    JsonLines& operator=(const JsonLines&) = delete;

    void take(const updater::ServiceEvent& event);
    // The lines made since the last call, each ending in a newline.
    std::string take_text();

private:
    void line(const std::string& object) { text_ += object + '\n'; }

    updater::record::Stamp stamp_;
    updater::record::Recorder recorder_;
    std::map<std::string, talvex::clock::Nanos> progress_at_;  // by port: the last progress line
    std::string text_;
};

}  // namespace cli::json

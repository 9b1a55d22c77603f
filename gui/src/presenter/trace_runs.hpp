#pragma once
// The console trace without floods: a line that a device repeats is written once, and when its
// run ends, once more with the count of repeats left out, so a device that repeats itself for
// hours writes two lines, not millions.

#include <map>
#include <string>
#include <vector>

namespace gui::presenter {

class TraceRuns {
public:
    // A line from the device on `port` (empty for the program's own lines); the lines to write
    // now go to `out`.
    void line(const std::string& port, std::string text, std::vector<std::string>& out);
    // The device's service is over: its run, if any, ends.
    void end_run(const std::string& port, std::vector<std::string>& out);
    // Every run ends (the program stops).
    void end_all(std::vector<std::string>& out);

private:
    struct Run {
        std::string text;
        std::size_t repeats = 0;
    };
    static void close(Run& run, std::vector<std::string>& out);

    std::map<std::string, Run> runs_;
};

}  // namespace gui::presenter

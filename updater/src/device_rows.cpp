/*
 * Folds reports about serial ports into a table with one row per port. The named constructors
 * build a report through make, and DeviceTable::apply finds or creates the row of its port and
 * hands both to update. The result says whether the table changed, so a caller can tell when there
 * is something new to show. A row that has ended takes nothing more, except the report that its
 * port is gone.
 */
#include "updater/device_rows.hpp"

#include <algorithm>
#include <utility>

namespace updater {
namespace {

PortReport make(std::string port, PortReport::Kind kind, std::string text, double percent = 0.0) {
    return PortReport{std::move(port), kind, std::move(text), percent};
}

template <class T>
bool assign(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    return true;
}

bool update(DeviceRow& row, const PortReport& report) {
    switch (report.kind) {
        case PortReport::Kind::Model:
            return assign(row.model, report.text);
        case PortReport::Kind::Versions:
            return assign(row.versions, report.text);
        case PortReport::Kind::Progress:
            return assign(row.percent, report.percent);
        case PortReport::Kind::Status:
            return assign(row.status, report.text);
        case PortReport::Kind::Ended:
            // Counts as a change without comparing, because apply turns ended rows away before
            // they get here and so the flag flips.
            row.status = report.text;
            row.ended = true;
            return true;
        case PortReport::Kind::Gone:
            // apply deals with Gone itself and returns before calling update.
            break;
    }
    return false;
}

}  // namespace

PortReport PortReport::model(std::string port, std::string text) {
    return make(std::move(port), Kind::Model, std::move(text));
}
PortReport PortReport::versions(std::string port, std::string text) {
    return make(std::move(port), Kind::Versions, std::move(text));
}
PortReport PortReport::progress(std::string port, double percent) {
    return make(std::move(port), Kind::Progress, {}, percent);
}
PortReport PortReport::status(std::string port, std::string text) {
    return make(std::move(port), Kind::Status, std::move(text));
}
PortReport PortReport::ended(std::string port, std::string outcome) {
    return make(std::move(port), Kind::Ended, std::move(outcome));
}
PortReport PortReport::gone(std::string port) { return make(std::move(port), Kind::Gone, {}); }

bool DeviceTable::apply(const PortReport& report) {
    auto row = std::find_if(rows_.begin(), rows_.end(),
                            [&](const DeviceRow& r) { return r.port == report.port; });
    using Kind = PortReport::Kind;
    // A port that goes while its row is still running leaves the row in the table, marked as
    // disconnected and ended. Gone for a row that has already ended removes it.
    if (report.kind == Kind::Gone) {
        if (row == rows_.end()) return false;
        if (row->ended) {
            rows_.erase(row);
            return true;
        }
        row->status = device_disconnected;
        row->ended = true;
        return true;
    }
    const bool added = row == rows_.end();
    if (added) {
        rows_.push_back(DeviceRow{.port = report.port});
        // push_back may move the rows and leaves the old end iterator stale, so the iterator is
        // taken again.
        row = std::prev(rows_.end());
    } else if (row->ended) {
        return false;
    }
    // update stands first so that it runs for a new row too; with the operands swapped, the short
    // circuit would drop the content of a port's first report. A new row is a change even if the
    // report equals its initial values.
    return update(*row, report) || added;
}

}  // namespace updater

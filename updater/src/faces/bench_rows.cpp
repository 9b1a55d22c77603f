/*
 * Keeps one row per port for a bench with several devices, ordered by the socket each one is
 * plugged into. A row begins with waiting or opening, takes model, version, progress and status
 * texts while it is being served, and is frozen by ended until gone removes it or a new opening
 * replaces it. Reports for a port without a row, or with an ended one, are dropped.
 */
#include "updater/bench_rows.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace updater {
namespace {

// std::isdigit is undefined for negative values, which a plain char can hold, hence the cast.
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The run of digits from `at`, without its leading zeros.
std::string_view digits_from(const std::string& text, std::size_t& at) {
    // Moves `at` past the run, so the caller goes on behind it. The result is a view into `text`
    // and must not outlive it.
    const std::size_t start = at;
    while (at < text.size() && is_digit(text[at])) ++at;
    // One digit is kept even if it is a zero, so "000" becomes "0" and not an empty run.
    std::string_view run(text.data() + start, at - start);
    while (run.size() > 1 && run.front() == '0') run.remove_prefix(1);
    return run;
}

}  // namespace

// Stopped is neither a success nor a failure; every other ending that is not complete counts as
// failed.
RowTone tone_of(Ending ending) {
    if (is_complete(ending)) return RowTone::Complete;
    return ending == Ending::Stopped ? RowTone::Neutral : RowTone::Failed;
}

// The socket's own name stands in when it has no label.
std::string place_of(const Opening& opening) {
    return opening.socket_label.empty() ? opening.socket : opening.socket_label;
}

// Compares runs of digits as numbers and everything else character by character, so "1-2" comes
// before "1-10".
bool socket_before(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (is_digit(a[i]) && is_digit(b[j])) {
            const auto x = digits_from(a, i);
            const auto y = digits_from(b, j);
            // Without leading zeros the longer run is the larger number, and runs of equal length
            // compare like text. Nothing is converted, so a long run cannot overflow.
            if (x.size() != y.size()) return x.size() < y.size();
            if (x != y) return x < y;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // At least one name is used up here, and the one with less left goes first: "1-2" before
    // "1-2.1". "1-02" and "1-2" both have nothing left, so neither precedes the other, as a sort
    // needs for equal items.
    return a.size() - i < b.size() - j;
}

// The pointer leads into rows_, so use it before rows are added, sorted or erased.
DeviceRow* BenchRows::find(const std::string& port) {
    const auto row = std::ranges::find(rows_, port, &DeviceRow::port);
    return row == rows_.end() ? nullptr : &*row;
}

DeviceRow* BenchRows::serving(const std::string& port) {
    DeviceRow* row = find(port);
    return row != nullptr && !row->ended ? row : nullptr;
}

void BenchRows::opening(const std::string& port, const Opening& opening) {
    // The row is built anew and replaces the old one whole, so no text, tone or ended mark of an
    // earlier service of this port survives.
    DeviceRow fresh{.port = port};
    fresh.place = place_of(opening);
    fresh.socket = opening.socket;
    if (DeviceRow* row = find(port)) {
        *row = std::move(fresh);
    } else {
        rows_.push_back(std::move(fresh));
    }
    // Rows with a socket go first, in socket order; the rest keep the order they came in.
    std::ranges::stable_sort(rows_, [](const DeviceRow& a, const DeviceRow& b) {
        if (a.socket.empty() || b.socket.empty()) return !a.socket.empty() && b.socket.empty();
        return socket_before(a.socket, b.socket);
    });
}

void BenchRows::waiting(const std::string& port) {
    // An existing row is left as it is, even one that has ended.
    if (find(port) != nullptr) return;
    rows_.push_back(DeviceRow{.port = port, .status = waiting_for_free_place});
}

void BenchRows::model(const std::string& port, const std::string& text) {
    if (DeviceRow* row = serving(port)) row->model = text;
}

void BenchRows::versions(const std::string& port, const std::string& text) {
    if (DeviceRow* row = serving(port)) row->versions = text;
}

void BenchRows::progress(const std::string& port, double percent) {
    if (DeviceRow* row = serving(port)) row->percent = percent;
}

void BenchRows::status(const std::string& port, const std::string& text) {
    if (DeviceRow* row = serving(port)) row->status = text;
}

void BenchRows::ended(const std::string& port, Ending ending) {
    DeviceRow* row = serving(port);
    if (row == nullptr) return;
    row->status = std::string(ending_text(ending));
    row->tone = tone_of(ending);
    // Progress is told at intervals, so the last one can stand short of the end: a device that is
    // up to date reads 100 %, whatever was told last.
    if (is_complete(ending)) row->percent = 100.0;
    // From here on serving no longer finds the row, so late reports and a second ending change
    // nothing.
    row->ended = true;
}

void BenchRows::gone(const std::string& port) {
    std::erase_if(rows_, [&](const DeviceRow& row) { return row.port == port; });
}

}  // namespace updater

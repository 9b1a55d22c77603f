/*
 * Turns one LineFigures snapshot into exposition text by appending metric families to a single
 * string, in a fixed order: program, services, transfer histogram, bench state. Nothing is kept
 * between calls, so counters and histogram counts are written just as the snapshot holds them. The
 * version is written both as a label and as a number that rules can compare.
 */
#include "metrics/exposition.hpp"

#include <charconv>
#include <chrono>

#include "exposition_text.hpp"

namespace metrics {
namespace {

using text::Family;
using text::Labels;

// An info metric carries its data in the labels, so its sample is a constant 1; the numeric
// version needs a family of its own.
void write_program(std::string& out, const Program& program) {
    Family(out, "velkar_updater_build_info", "gauge",
           "The updater program that writes these figures and its version.")
        .sample({{"program", program.name}, {"version", program.version}}, 1);
    Family(out, "velkar_updater_version_number", "gauge",
           "The updater's version as major * 1000000 + minor * 1000 + patch.")
        .sample({}, version_number(program.version));
}

void write_services(std::string& out, const LineFigures& figures) {
    Family ended(out, "velkar_updater_services_ended_total", "counter",
                 "Services of a device that have ended, by ending, model and hub socket.");
    // One sample per combination of ending, model and socket, so the entries must not repeat a
    // combination: Prometheus does not accept duplicate series. An empty model or socket label
    // counts there as an absent one.
    for (const auto& series : figures.ended) {
        ended.sample({{"ending", std::string(updater::ending_name(series.ending))},
                      {"model", series.model},
                      {"socket", series.socket}},
                     static_cast<double>(series.count));
    }
    Family streaks(out, "velkar_updater_socket_failures_in_a_row", "gauge",
                   "Services that failed one after the other at a hub socket since its last "
                   "good one.");
    for (const auto& streak : figures.streaks) {
        streaks.sample({{"socket", streak.socket}}, streak.failures_in_a_row);
    }
    Family(out, "velkar_updater_devices_in_service", "gauge", "Devices being served now.")
        .sample({}, figures.devices_in_service);
    Family(out, "velkar_updater_devices_waiting", "gauge",
           "Devices plugged in and waiting for a free place on the bench.")
        .sample({}, figures.devices_waiting);
    Family(out, "velkar_updater_blocks_resent_total", "counter",
           "Blocks sent again because the device asked for one it had been sent.")
        .sample({}, static_cast<double>(figures.blocks_resent));
}

void write_transfer_seconds(std::string& out, const faces::TransferSeconds& seconds) {
    Family histogram(out, "velkar_updater_transfer_duration_seconds", "histogram",
                     "Seconds from opening a device to its end, per service that ended "
                     "complete.");
    // Nothing is summed here. Prometheus reads each "le" bucket as the number of services at or
    // below that bound, so bucket_counts must already be cumulative and have an entry for every
    // bound.
    for (std::size_t i = 0; i < faces::transfer_seconds_bounds.size(); ++i) {
        histogram.sample(
            "_bucket",
            {{"le", text::number(static_cast<double>(faces::transfer_seconds_bounds[i]))}},
            static_cast<double>(seconds.bucket_counts[i]));
    }
    // The format requires the +Inf bucket to equal _count, so both come from the same field.
    histogram.sample("_bucket", {{"le", "+Inf"}}, static_cast<double>(seconds.count));
    histogram.sample("_sum", {}, seconds.sum_seconds);
    histogram.sample("_count", {}, static_cast<double>(seconds.count));
}

void write_bench_state(std::string& out, const LineFigures& figures) {
    Family images(out, "velkar_updater_image_info", "gauge",
                  "The firmware image the bench sends to a model: its version and SHA-256.");
    for (const auto& image : figures.images) {
        images.sample(
            {{"model", image.model}, {"version", image.version}, {"sha256", image.sha256}}, 1);
    }
    Labels records;
    // The label exists only while records are off, so on and off are two different series: a bare
    // 1, or a 0 with a reason such as "unwritable".
    if (!figures.records.on) records.emplace_back("reason", figures.records.reason);
    Family(out, "velkar_updater_records_on", "gauge",
           "1 while the update records are written, 0 while they are off (with the reason).")
        .sample(records, figures.records.on ? 1 : 0);
    // Before any service has ended the family is left out, as a 0 would read as an end in 1970. A
    // family added below this return would vanish with it.
    if (!figures.last_ended) return;
    const std::chrono::duration<double> since_epoch = figures.last_ended->time_since_epoch();
    Family(out, "velkar_updater_last_service_ended_timestamp_seconds", "gauge",
           "Wall time of the last service that ended, in seconds since the epoch.")
        .sample({}, since_epoch.count());
}

}  // namespace

// "1.4.2" gives 1000000 + 4000 + 2 = 1004002, and "0.2.0" gives 2000. Numbers sort like versions
// only while minor and patch stay below 1000. A fourth part is ignored.
double version_number(const std::string& version) {
    double number = 0;
    double weight = 1e6;
    std::string_view rest = version;
    for (int part = 0; part < 3; ++part) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        // Stops at a part that has no leading digits or overflows unsigned, keeping the sum so
        // far: "1.x.2" gives 1000000, and "v1.4" gives 0.
        if (error != std::errc{}) break;
        number += weight * value;
        weight /= 1e3;
        rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
        // Anything but a dot after the digits ends the parse, so "1.4-rc" counts as 1.4, which is
        // 1004000.
        if (rest.empty() || rest.front() != '.') break;
        rest.remove_prefix(1);
    }
    return number;
}

std::string exposition(const LineFigures& figures) {
    std::string out;
    write_program(out, figures.program);
    write_services(out, figures);
    write_transfer_seconds(out, figures.transfer_seconds);
    write_bench_state(out, figures);
    return out;
}

}  // namespace metrics

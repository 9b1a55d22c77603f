#pragma once
// The bench's figures in Prometheus's text exposition format, for node_exporter's textfile
// collector: every family with its HELP and TYPE, names prefixed velkar_updater_.

#include <string>

#include "metrics/line_figures.hpp"

namespace metrics {

std::string exposition(const LineFigures& figures);

// The updater's version as one number a rule can compare: major * 1e6 + minor * 1e3 + patch.
// Parts missing or not numbers count as 0.
double version_number(const std::string& version);

}  // namespace metrics

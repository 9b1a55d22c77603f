#!/usr/bin/env bash
# The metrics file as the line's Prometheus gets it: Debian's node_exporter serves it through its
# textfile collector, with every family, no scrape error, a file label the stall rule finds, and
# the new figures once the file has been replaced.
# Usage: textfile_collector_test.sh EXPORTER WRITER SCRATCH (EXPORTER missing: skipped).
# VELKAR_EMULATOR, when set, runs WRITER (qemu-arm for an armhf build).
set -euo pipefail
exporter=$1 writer=$2 scratch=$3
if ! command -v "$exporter" >/dev/null; then
  echo "$exporter is not installed" >&2
  exit 77
fi
source "$(dirname "$0")/served_line.sh"
run=(${VELKAR_EMULATOR:-})
rm -rf "$scratch" && mkdir -p "$scratch/textfile"
file=$scratch/textfile/velkar_updater.prom
"${run[@]}" "$writer" "$file" 3

# start_exporter in this shell, so that its server is ended with the test.
start_exporter "$exporter" "$scratch/textfile" "$scratch/exporter.log" >"$scratch/port"
served=$scratch/scrape.txt
until_answered "http://127.0.0.1:$(cat "$scratch/port")/metrics" "$served" "$scratch/exporter.log"

grep -qx 'node_textfile_scrape_error 0' "$served" || fail "scrape error: $(grep textfile "$served")"
while read -r family; do
  grep -q "^# TYPE $family " "$served" || fail "$family is not served"
done < <(sed -n 's/^# TYPE \(velkar_updater_[a-z_]*\) .*/\1/p' "$file")
grep -qx 'velkar_updater_devices_in_service 3' "$served" || fail "no devices in service"
grep -q '^velkar_updater_socket_failures_in_a_row{socket="1-1.4"} 3$' "$served" ||
  fail "no failure streak of 1-1.4"
# The stall rule finds the file by this label, whichever form node_exporter gives it.
label=$(sed -n 's/^node_textfile_mtime_seconds{file="\([^"]*\)"}.*/\1/p' "$served")
[[ $label =~ ^(.*/)?velkar_updater\.prom$ ]] || fail "file label '$label' is not the stall rule's"

"${run[@]}" "$writer" "$file" 0
fetch "http://127.0.0.1:$(cat "$scratch/port")/metrics" >"$served"
grep -qx 'velkar_updater_devices_in_service 0' "$served" || fail "the replaced file is not served"
echo "node_exporter serves the metrics file (file label $label)"

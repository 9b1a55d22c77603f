#!/usr/bin/env bash
# A line of one bench as docs/bench-line.md sets it up, all real: node_exporter serves the metrics
# file, Prometheus scrapes it with the recipe's configuration and the shipped rules (evaluated
# every second here), every rule is healthy, the recording rules give their series, and a socket
# that failed three times in a row is on the alerts page.
# Usage: prometheus_line_test.sh PROMETHEUS EXPORTER WRITER RECIPE RULES SCRATCH
# (PROMETHEUS or EXPORTER missing: skipped).
# VELKAR_EMULATOR, when set, runs WRITER (qemu-arm for an armhf build).
set -euo pipefail
prometheus=$1 exporter=$2 writer=$3 recipe=$4 rules=$5 scratch=$6
for program in "$prometheus" "$exporter"; do
  if ! command -v "$program" >/dev/null; then
    echo "$program is not installed" >&2
    exit 77
  fi
done
source "$(dirname "$0")/served_line.sh"
run=(${VELKAR_EMULATOR:-})
rm -rf "$scratch" && mkdir -p "$scratch/textfile" "$scratch/etc"
"${run[@]}" "$writer" "$scratch/textfile/velkar_updater.prom" 3
start_exporter "$exporter" "$scratch/textfile" "$scratch/exporter.log" >"$scratch/exporter_port"
bench=127.0.0.1:$(cat "$scratch/exporter_port")
until_answered "http://$bench/metrics" "$scratch/scrape.txt" "$scratch/exporter.log"

# The recipe's configuration with the rules copied beside it; this bench its only target, and
# every second instead of the recipe's pace.
recipe_configuration "$recipe" |
  python3 -c 'import sys, yaml
config = yaml.safe_load(sys.stdin)
config["global"] = {"scrape_interval": "1s", "evaluation_interval": "1s"}
job = config["scrape_configs"][0]
job["scrape_interval"] = "1s"
job["static_configs"] = [{"targets": [sys.argv[1]]}]
yaml.safe_dump(config, sys.stdout)' "$bench" >"$scratch/etc/prometheus.yml"
cp "$rules" "$scratch/etc/"
port=$(free_port)
serve "$scratch/prometheus.log" "$prometheus" --config.file="$scratch/etc/prometheus.yml" \
  --storage.tsdb.path="$scratch/data" --web.listen-address="127.0.0.1:$port"
api=http://127.0.0.1:$port/api/v1
until_answered "http://127.0.0.1:$port/-/ready" "$scratch/ready.txt" "$scratch/prometheus.log"

# Until the API's answer to PATH satisfies the Python CONDITION on `data`, at most 60 s.
until_data() {
  local path=$1 condition=$2
  "$(dirname "$0")/poll.py" "$api/$path" "$scratch/answer.json" --condition "$condition" ||
    fail "$path never gave $condition: $(cat "$scratch/answer.json" 2>/dev/null)"
}

until_data "alerts" '[a for a in data["alerts"] if a["labels"]["alertname"] == "VelkarSocketFailing"
  and a["labels"]["socket"] == "1-1.4" and a["state"] == "firing"]'
until_data "rules" 'len(data["groups"]) == 1 and data["groups"][0]["name"] == "velkar-updater-line"
  and len(data["groups"][0]["rules"]) == 10
  and all(r["health"] == "ok" and r.get("lastError", "") == "" for r in data["groups"][0]["rules"])'
until_data "query?query=job_model_sha256:velkar_updater_image_info:count" \
  'len(data["result"]) == 1 and data["result"][0]["value"][1] == "1"
  and data["result"][0]["metric"]["model"] == "VelkarDroneP5"'
# One bench sends what the line sends, writes its records and runs the newest updater.
until_data "alerts" 'sorted({a["labels"]["alertname"] for a in data["alerts"]}) == ["VelkarSocketFailing"]'
echo "Prometheus scrapes $bench with the recipe's rules; VelkarSocketFailing fires for 1-1.4"

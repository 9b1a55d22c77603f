#!/usr/bin/env bash
# The Prometheus configuration of docs/bench-line.md as written, with the rules beside it as the
# recipe copies them: Prometheus's promtool reads the configuration and every rule file it names.
# Usage: recipe_test.sh PROMTOOL RECIPE RULES SCRATCH (PROMTOOL empty: skipped).
set -euo pipefail
promtool=$1 recipe=$2 rules=$3 scratch=$4
if [[ -z "$promtool" ]]; then
  echo "promtool is not installed" >&2
  exit 77
fi
source "$(dirname "$0")/served_line.sh"
rm -rf "$scratch" && mkdir -p "$scratch"
recipe_configuration "$recipe" >"$scratch/prometheus.yml"
grep -q '^scrape_configs:' "$scratch/prometheus.yml" || fail "no scrape configuration in $recipe"
cp "$rules" "$scratch/"
"$promtool" check config "$scratch/prometheus.yml"

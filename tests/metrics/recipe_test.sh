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
rm -rf "$scratch" && mkdir -p "$scratch"
# The recipe's one YAML block: the lines to add to prometheus.yml.
awk '/^```yaml$/ { inside = 1; next } /^```$/ { inside = 0 } inside { print }' "$recipe" \
  >"$scratch/prometheus.yml"
grep -q '^scrape_configs:' "$scratch/prometheus.yml" ||
  { echo "FAIL: no scrape configuration in $recipe" >&2; exit 1; }
cp "$rules" "$scratch/"
"$promtool" check config "$scratch/prometheus.yml"

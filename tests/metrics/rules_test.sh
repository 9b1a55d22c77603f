#!/usr/bin/env bash
# The line's rules as Prometheus reads them, then run on series that make each alert fire or keep
# it quiet. Usage: rules_test.sh PROMTOOL RULES TESTS (PROMTOOL empty: skipped).
set -euo pipefail
promtool=$1 rules=$2 tests=$3
if [[ -z "$promtool" ]]; then
  echo "promtool is not installed" >&2
  exit 77
fi
"$promtool" check rules "$rules"
"$promtool" test rules "$tests"

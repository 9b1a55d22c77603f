#!/usr/bin/env bash
# Every option that a program's --help names is described in its manual page, as roff writes it
# ("\-\-latency\-timer"), so that the two never drift apart.
# Usage: man_options_test.sh PAGE PROGRAM
set -euo pipefail

page=$1
program=$2
# shellcheck disable=SC2086 # the emulator, when there is one, is a command with its options
options=$(${VELKAR_EMULATOR:-} "$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
[[ -n $options ]] || { echo "FAIL: $program --help names no option" >&2; exit 1; }
missing=()
for option in $options; do
    grep -qF -- "${option//-/\\-}" "$page" || missing+=("$option")
done
if ((${#missing[@]} > 0)); then
    echo "FAIL: $(basename "$page") lacks ${missing[*]}" >&2
    exit 1
fi
echo "man page: $(basename "$page") describes all $(wc -w <<<"$options") options of --help"

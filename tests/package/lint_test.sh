#!/usr/bin/env bash
# Runs lintian on every package of a packing; an error fails the test, warnings are shown.
# Usage: lint_test.sh PACKAGE_DIR
set -euo pipefail

debs=("$1"/*.deb)
[[ -f ${debs[0]} ]] || { echo "FAIL: no package in $1" >&2; exit 1; }
command -v lintian >/dev/null || { echo "FAIL: lintian is missing: run scripts/setup" >&2; exit 1; }
# Lintian refuses to work as root unless told it is meant.
lintian --allow-root --fail-on error --display-level '>=warning' "${debs[@]}"
echo "lintian: no error in ${#debs[@]} packages"

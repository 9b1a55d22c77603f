#!/usr/bin/env bash
# Packs a build tree into the Debian packages, into OUT_DIR (emptied first).
# Usage: pack.sh BUILD_DIR OUT_DIR
set -euo pipefail

build_dir=$1 out=$2
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build_dir/CPackConfig.cmake" -B "$out/work" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
mv "$out"/work/*.deb "$out/"
rm -rf "$out/work"

#!/usr/bin/env bash
# Packs the build tree a second time and compares each package with the first packing, byte for
# byte: the same SOURCE_DATE_EPOCH must give the same SHA-256.
# Usage: reproducible_test.sh BUILD_DIR FIRST_PACKING_DIR SCRATCH_DIR
set -euo pipefail

build_dir=$1 first=$2 second=$3
here=$(cd "$(dirname "$0")" && pwd)

sleep 1 # a packing that takes the clock's time shows up as a difference
"$here/pack.sh" "$build_dir" "$second"
status=0
for deb in "$first"/*.deb; do
  name=$(basename "$deb")
  [[ -f $second/$name ]] || { echo "FAIL: $name missing from the second packing" >&2; exit 1; }
  a=$(sha256sum <"$deb") b=$(sha256sum <"$second/$name")
  if [[ $a != "$b" ]]; then
    echo "FAIL: $name differs between two packings:" >&2
    diff <(dpkg-deb -c "$deb") <(dpkg-deb -c "$second/$name") >&2 || true
    status=1
  fi
done
[[ $status -eq 0 ]] && echo "reproducible: $(ls "$first"/*.deb | wc -l) packages, same SHA-256 twice"
exit $status

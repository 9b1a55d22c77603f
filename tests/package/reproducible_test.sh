#!/usr/bin/env bash
# Packages must be the same bytes whenever the same sources are packed: the same SOURCE_DATE_EPOCH
# must give the same SHA-256. Where CLONE_SCRATCH_DIR holds the packing of a clone of the sources
# built at another path (clone_pack.sh), it is compared with the first packing of the build tree:
# that covers the path, the build and the clock at once, unless both were packed in the same second.
# Without a clone, in that same second, or when the clone's packages differ, the build tree is
# packed a second time, a second later, to tell an unstable packing from an unstable build.
# Usage: reproducible_test.sh BUILD_DIR FIRST_PACKING_DIR SCRATCH_DIR [CLONE_SCRATCH_DIR]
set -euo pipefail

build_dir=$(realpath "$1") first=$2 scratch=$3 clone_scratch=${4:-}
here=$(cd "$(dirname "$0")" && pwd)

# Compares every package of the first packing with its namesake in another.
same_packages() {
  local other=$1 what=$2 deb name status=0
  for deb in "$first"/*.deb; do
    name=$(basename "$deb")
    [[ -f $other/$name ]] || { echo "FAIL: $name missing from $what" >&2; return 1; }
    if [[ $(sha256sum <"$deb") != "$(sha256sum <"$other/$name")" ]]; then
      echo "FAIL: $name differs in $what:" >&2
      diff <(dpkg-deb -c "$deb") <(dpkg-deb -c "$other/$name") >&2 || true
      status=1
    fi
  done
  return $status
}

# True when a package of the clone was written in the same second as its namesake in the first
# packing: then a date taken from the clock would not show.
packed_in_the_same_second() {
  local deb
  for deb in "$first"/*.deb; do
    [[ $(stat -c %Y "$deb") != "$(stat -c %Y "$1/$(basename "$deb")" 2>/dev/null)" ]] || return 0
  done
  return 1
}

packed_twice() {
  sleep 1 # a packing that takes the clock's time shows up as a difference
  "$here/pack.sh" "$build_dir" "$scratch/second-packing"
  same_packages "$scratch/second-packing" "a second packing of the same build"
  echo "reproducible: $count packages, same SHA-256 twice"
}

rm -rf "$scratch"
mkdir -p "$scratch"
count=$(ls "$first"/*.deb | wc -l)
if [[ -z $clone_scratch || ! -d $clone_scratch/packing ]]; then
  packed_twice
  exit 0
fi
if same_packages "$clone_scratch/packing" "the packing of a clone at another path"; then
  echo "reproducible: $count packages, the same from a clone at another path"
  ! packed_in_the_same_second "$clone_scratch/packing" || packed_twice
  exit 0
fi
packed_twice || true
exit 1

#!/usr/bin/env bash
# Packs the build tree a second time and compares each package with the first packing, byte for
# byte: the same SOURCE_DATE_EPOCH must give the same SHA-256. With SOURCE_DIR, the product is
# also built from a copy of the sources at another path (the build folder at the same place in
# it; no tests, no benchmarks) and packed: packages from two clones must be the same bytes too.
# SCRATCH_DIR belongs inside the build folder: ccache with a base_dir hands the compiler the paths
# under that folder relative to the build folder, so both builds must lie under it, or neither.
# Usage: reproducible_test.sh BUILD_DIR FIRST_PACKING_DIR SCRATCH_DIR [SOURCE_DIR]
set -euo pipefail

build_dir=$(realpath "$1") first=$2 scratch=$3 source_dir=${4:-}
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

rm -rf "$scratch"
mkdir -p "$scratch"
sleep 1 # a packing that takes the clock's time shows up as a difference
"$here/pack.sh" "$build_dir" "$scratch/second-packing"
same_packages "$scratch/second-packing" "a second packing of the same build"
count=$(ls "$first"/*.deb | wc -l)
echo "reproducible: $count packages, same SHA-256 twice"
[[ -n $source_dir ]] || exit 0

source_dir=$(realpath "$source_dir")
in_source=$(realpath --relative-to="$source_dir" "$build_dir")
if [[ $in_source == ../* ]]; then
  echo "the build folder is outside the sources: no clone built"
  exit 0
fi
clone=$scratch/a/clone/at/another/path/velkar
mkdir -p "$clone"
tar -C "$source_dir" --exclude=./build --exclude=./.git -c . | tar -C "$clone" -x
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build_dir/CMakeCache.txt"; }
# The same compilers: a cross build's toolchain file (the clone's own copy), else the compilers.
toolchain=$(cached CMAKE_TOOLCHAIN_FILE)
if [[ -n $toolchain ]]; then
  compilers=(-DCMAKE_TOOLCHAIN_FILE="$clone/$(realpath --relative-to="$source_dir" "$toolchain")")
else
  compilers=(-DCMAKE_CXX_COMPILER="$(cached CMAKE_CXX_COMPILER)"
    -DCMAKE_C_COMPILER="$(cached CMAKE_C_COMPILER)")
fi
# And the same flags, where a preset set them (the ARM round builds Release at -O2).
type=$(cached CMAKE_BUILD_TYPE)
flags=()
variables=(CMAKE_C_FLAGS CMAKE_CXX_FLAGS)
[[ -z $type ]] || variables+=("CMAKE_C_FLAGS_${type^^}" "CMAKE_CXX_FLAGS_${type^^}")
for variable in "${variables[@]}"; do
  flags+=(-D"$variable=$(cached "$variable")")
done
cmake -S "$clone" -B "$clone/$in_source" -G Ninja -DCMAKE_BUILD_TYPE="$type" \
  "${compilers[@]}" "${flags[@]}" \
  -DVELKAR_BUILD_TESTS=OFF -DVELKAR_BUILD_BENCH=OFF >"$scratch/clone-build.log" 2>&1 &&
  cmake --build "$clone/$in_source" >>"$scratch/clone-build.log" 2>&1 ||
  { tail -20 "$scratch/clone-build.log" >&2; echo "FAIL: the clone did not build" >&2; exit 1; }
"$here/pack.sh" "$clone/$in_source" "$scratch/clone-packing"
same_packages "$scratch/clone-packing" "the packing of a clone at $clone"
echo "reproducible: $count packages, the same from a clone at another path"

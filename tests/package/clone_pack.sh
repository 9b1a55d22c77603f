#!/usr/bin/env bash
# Builds the product (no tests, no benchmarks) from a copy of the sources at another path, with the
# build folder at the same place in it and the compilers and flags of BUILD_DIR, and packs it into
# SCRATCH_DIR/packing, for the reproducibility test to compare with the build tree's packing.
# SCRATCH_DIR belongs inside the build folder: ccache with a base_dir hands the compiler the paths
# under that folder relative to the build folder, so both builds must lie under it, or neither.
# Usage: clone_pack.sh BUILD_DIR SOURCE_DIR SCRATCH_DIR
set -euo pipefail

build_dir=$(realpath "$1") source_dir=$(realpath "$2") scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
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
"$(dirname "$0")/pack.sh" "$clone/$in_source" "$scratch/packing"
echo "built and packed a clone at $clone"

#!/usr/bin/env bash
# Installs the package talvex of a build tree into a scratch prefix with cmake --install, builds the
# consumer program against it alone and runs it.
# Usage: consumer_test.sh BUILD_DIR SCRATCH_DIR [CMAKE_ARGUMENT...]   (compiler, flags, toolchain)
# VELKAR_EMULATOR, when set, runs the consumer (qemu-arm for armhf).
set -euo pipefail

build_dir=$1 scratch=$2
shift 2
run=(${VELKAR_EMULATOR:-})
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$scratch"
mkdir -p "$scratch"
log=$scratch/log
trap 'cat "$log" >&2' ERR
cmake --install "$build_dir" --prefix "$scratch/prefix" --component development >"$log"
# Only what was installed may be found: no path back into the source or build tree.
cmake -S "$here/consumer" -B "$scratch/build" -G Ninja -DCMAKE_PREFIX_PATH="$scratch/prefix" \
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF "$@" >>"$log"
cmake --build "$scratch/build" >>"$log"
"${run[@]}" "$scratch/build/talvex_consumer" /dev/velkar-no-such-port

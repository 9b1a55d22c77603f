#!/usr/bin/env bash
# Builds the Debian package of a build tree, unpacks it into a scratch root with dpkg -x and runs the
# unpacked programs from there: the image tools on a sample image and a short file, and the terminal
# program's error path (its standard input is no terminal).
# Usage: deb_test.sh BUILD_DIR SCRATCH_DIR PROGRAM...   (the programs the package must hold)
# VELKAR_EMULATOR, when set, runs the programs (qemu-arm for an armhf package).
set -euo pipefail

build_dir=$1 scratch=$2
shift 2
expected_programs=("$@")
run=(${VELKAR_EMULATOR:-})
app=usr/lib/velkar-updater

fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch"
cpack --config "$build_dir/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack"; }
debs=("$scratch"/out/velkar-updater_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected one package, found: ${debs[*]}"
deb=${debs[0]}

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libudev1 libncursesw6 libgtk-3-0 libwebkit2gtk-4.1-0; do
  [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed: $depends"
done

root=$scratch/root
dpkg -x "$deb" "$root"
for program in "${expected_programs[@]}"; do
  [[ -x $root/$app/$program ]] || fail "$app/$program missing"
  [[ $(readlink -f "$root/usr/bin/$program") == "$(readlink -f "$root/$app/$program")" ]] ||
    fail "usr/bin/$program does not lead to $app/$program"
done
if [[ " ${expected_programs[*]} " == *" velkar_updater "* ]]; then
  [[ -f $root/$app/libsciter-gtk.so ]] || fail "the UI engine library is not beside velkar_updater"
  [[ -f $root/usr/share/applications/velkar-updater.desktop ]] || fail "desktop entry missing"
fi
[[ -d $root/$app/firmware && -z $(ls -A "$root/$app/firmware") ]] || fail "no empty firmware folder"
grep -q 'GROUP="dialout"' "$root"/usr/lib/udev/rules.d/*velkar*.rules || fail "no dialout rule"

# Through the links in usr/bin, as a user would call them.
bin=$root/usr/bin
"${run[@]}" "$bin/velkar_mkimage" --model VelkarDroneP5 --version 1.2.3 --size 100 "$scratch/sample.bin" ||
  fail "velkar_mkimage"
"${run[@]}" "$bin/velkar_fwinfo" "$scratch/sample.bin" >"$scratch/fwinfo.out" ||
  fail "velkar_fwinfo refused the sample image: $(cat "$scratch/fwinfo.out")"
grep -q VelkarDroneP5 "$scratch/fwinfo.out" || fail "velkar_fwinfo output: $(cat "$scratch/fwinfo.out")"
head -c 10 "$scratch/sample.bin" >"$scratch/short.bin"
status=0
"${run[@]}" "$bin/velkar_fwinfo" "$scratch/short.bin" >"$scratch/fwinfo.out" || status=$?
[[ $status -eq 1 ]] && grep -q refused "$scratch/fwinfo.out" ||
  fail "velkar_fwinfo on a short file: status $status, $(cat "$scratch/fwinfo.out")"

status=0
"${run[@]}" "$bin/velkar_updater_cli" </dev/null >/dev/null 2>"$scratch/cli.err" || status=$?
[[ $status -eq 1 ]] || fail "velkar_updater_cli without a terminal: status $status"
[[ $(head -c 7 "$scratch/cli.err") == "Error: " ]] ||
  fail "velkar_updater_cli without a terminal wrote: $(cat "$scratch/cli.err")"

echo "package test: $(basename "$deb") unpacked, ${#expected_programs[@]} programs run"

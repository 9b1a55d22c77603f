#!/usr/bin/env bash
# Checks the Debian packages of one packing: which packages there are, what each holds and depends
# on, its documentation, the hardening of every program, and then runs the unpacked programs: the
# image tools on a sample image and a short file, and the terminal program's error path (its
# standard input is no terminal).
# Usage: deb_test.sh PACKAGE_DIR SCRATCH_DIR PROGRAM...   (the programs the packages must hold)
# VELKAR_EMULATOR, when set, runs the programs (qemu-arm for armhf packages).
# VELKAR_HARDENED=ON: the build is one that is packaged, with every hardening flag to check.
set -euo pipefail

packages=$1 scratch=$2
shift 2
expected_programs=("$@")
run=(${VELKAR_EMULATOR:-})
app=usr/lib/velkar-updater

fail() { echo "FAIL: $*" >&2; exit 1; }
has_program() { [[ " ${expected_programs[*]} " == *" $1 "* ]]; }
deb_of() {
  local debs=("$packages/$1"_*.deb)
  [[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected one package $1, found: ${debs[*]}"
  echo "${debs[0]}"
}
# Depends of a package as one name per line, versions and alternatives dropped.
depends_of() { dpkg-deb -f "$(deb_of "$1")" Depends | tr ',|' '\n\n' | sed 's/(.*)//; s/ //g; /^$/d'; }
expect_depends() {
  local package=$1 name depends
  shift
  depends=$(depends_of "$package")
  for name in "$@"; do grep -qx "$name" <<<"$depends" || fail "$package does not depend on $name"; done
}
expect_no_depends() {
  local package=$1 pattern=$2 depends
  depends=$(depends_of "$package")
  ! grep -q "$pattern" <<<"$depends" || fail "$package depends on $(grep "$pattern" <<<"$depends")"
}

rm -rf "$scratch"
mkdir -p "$scratch"

expected_packages=(velkar-updater-cli velkar-updater-common velkar-updater-tools libtalvex-dev)
has_program velkar_updater && expected_packages+=(velkar-updater-gtk)
found=$(cd "$packages" && ls -- *.deb | sed 's/_.*//' | sort | paste -sd' ')
[[ $found == "$(printf '%s\n' "${expected_packages[@]}" | sort | paste -sd' ')" ]] ||
  fail "packages: $found; expected ${expected_packages[*]}"

expect_depends velkar-updater-cli velkar-updater-common libudev1 libsystemd0 libncursesw6 libc6 libstdc++6
expect_no_depends velkar-updater-cli 'gtk\|webkit'
if has_program velkar_updater; then
  expect_depends velkar-updater-gtk velkar-updater-common libgtk-3-0 libwebkit2gtk-4.1-0
  # Its library is private to the program: nothing for ldconfig, so no maintainer scripts.
  scripts=$(dpkg-deb --ctrl-tarfile "$(deb_of velkar-updater-gtk)" | tar -t | grep -E 'post|pre' || true)
  [[ -z $scripts ]] || fail "velkar-updater-gtk has maintainer scripts: $scripts"
fi
expect_depends velkar-updater-common acl
expect_depends velkar-updater-tools libc6 libstdc++6
expect_no_depends velkar-updater-tools 'gtk\|webkit\|ncurses\|velkar'
expect_depends libtalvex-dev pkg-config libudev-dev
[[ $(dpkg-deb -f "$(deb_of velkar-updater-common)" Architecture) == all ]] ||
  fail "velkar-updater-common is not Architecture: all"

# Every package unpacked side by side, as installed together.
root=$scratch/root
for package in "${expected_packages[@]}"; do
  deb=$(deb_of "$package")
  dpkg -x "$deb" "$root"
  doc=$root/usr/share/doc/$package
  [[ -f $doc/copyright ]] || fail "$package: no copyright"
  # gzip -n: no name flag and a zero time in the header (bytes 3 to 7).
  gzip -t "$doc/changelog.gz" && [[ $(od -An -tx1 -j3 -N5 "$doc/changelog.gz") == " 00 00 00 00 00" ]] ||
    fail "$package: changelog.gz is no gzip file without a name and time stamp"
  [[ $(gunzip -c "$doc/changelog.gz" | head -1) == "velkar ($(dpkg-deb -f "$deb" Version)) "* ]] ||
    fail "$package: the changelog's latest entry is not this version"
  [[ -s $doc/README ]] || fail "$package: no description in $doc/README"
  [[ $(dpkg-deb -f "$deb" Description | wc -l) -gt 2 ]] || fail "$package: no extended description"
done

for program in "${expected_programs[@]}"; do
  [[ -f $root/usr/share/man/man1/$program.1.gz ]] || fail "no manual page for $program"
  case $program in
    velkar_updater_cli | velkar_updater)
      [[ -x $root/$app/$program ]] || fail "$app/$program missing"
      [[ $(readlink -f "$root/usr/bin/$program") == "$(readlink -f "$root/$app/$program")" ]] ||
        fail "usr/bin/$program does not lead to $app/$program" ;;
    *) [[ -x $root/usr/bin/$program && ! -L $root/usr/bin/$program ]] || fail "usr/bin/$program missing" ;;
  esac
done
if has_program velkar_updater; then
  [[ -f $root/$app/libsciter-gtk.so ]] || fail "the UI engine library is not beside velkar_updater"
  [[ -f $root/usr/share/applications/velkar-updater.desktop ]] || fail "desktop entry missing"
fi
[[ $(readlink "$root/$app/firmware") == /var/lib/velkar-updater/firmware ]] ||
  fail "$app/firmware is no link to /var/lib/velkar-updater/firmware"
# The folder itself is the common package's, setgid for the group the postinst gives it: a package
# of images that also ships it can never take it away.
[[ $(dpkg-deb -c "$(deb_of velkar-updater-common)" | awk '$6 == "./var/lib/velkar-updater/firmware/" {print $1}') == drwxrwsr-x ]] ||
  fail "velkar-updater-common does not ship /var/lib/velkar-updater/firmware setgid"
grep -q 'GROUP="dialout"' "$root"/usr/lib/udev/rules.d/*velkar*.rules || fail "no dialout rule"
logrotate=/etc/logrotate.d/velkar-updater
grep -q '^/var/log/velkar-updater/updates.jsonl {' "$root$logrotate" || fail "no rotation of the record"
[[ $(dpkg-deb --info "$(deb_of velkar-updater-common)" conffiles) == "$logrotate" ]] ||
  fail "$logrotate is no conffile of velkar-updater-common"
grep -q 'alert: VelkarSocketFailing' "$root/usr/share/velkar-updater/prometheus/velkar-updater-rules.yml" ||
  fail "velkar-updater-common ships no Prometheus rules"
pc=$(find "$root/usr/lib" -name talvex.pc)
grep -qx 'libdir=/usr/lib/.*' "$pc" && grep -qx 'Requires: libudev' "$pc" || fail "talvex.pc: $(cat "$pc")"
[[ -n $(find "$root/usr/lib" -path '*/cmake/talvex/talvexConfig.cmake') ]] || fail "no CMake package talvex"

# Debian's default hardening on every program and library: position-independent, relocations
# read-only and bound at start-up, stack protector; and the checked calls of _FORTIFY_SOURCE where a
# program surely makes such calls (a small tool may make none: velkar_mkimage).
hardened_elf() {
  local elf=$1 headers symbols
  headers=$(readelf -lhdW "$elf")
  grep -q 'Type:.*DYN' <<<"$headers" || fail "$elf is not position-independent"
  grep -q GNU_RELRO <<<"$headers" || fail "$elf has no read-only relocations"
  grep -q 'BIND_NOW' <<<"$headers" || fail "$elf is not bound at start-up"
  symbols=$(readelf --dyn-syms -W "$elf")
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$elf has no stack protector"
}
if [[ ${VELKAR_HARDENED:-} == ON ]]; then
  while IFS= read -r elf; do hardened_elf "$elf"; done < <(find "$root" -type f \( -perm -u+x -o -name '*.so' \) \
    -exec sh -c 'head -c 4 "$1" | grep -q ELF' _ {} \; -print)
  for elf in "$root/$app/velkar_updater_cli" "$root/$app/velkar_updater" "$root/$app/libsciter-gtk.so"; do
    [[ -e $elf ]] || continue
    symbols=$(readelf --dyn-syms -W "$elf")
    grep -q '__[a-z_]*_chk@' <<<"$symbols" || fail "$elf calls no checked function"
  done
fi

# Through the links in usr/bin, as a user would call them.
bin=$root/usr/bin
"${run[@]}" "$bin/velkar_mkimage" --model VelkarDroneP5 --image-version 1.2.3 --size 100 "$scratch/sample.bin" ||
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
"${run[@]}" "$bin/velkar_updater_cli" --log "$scratch/record.jsonl" </dev/null >/dev/null \
  2>"$scratch/cli.err" || status=$?
[[ $status -eq 1 ]] || fail "velkar_updater_cli without a terminal: status $status"
[[ $(head -c 7 "$scratch/cli.err") == "Error: " ]] ||
  fail "velkar_updater_cli without a terminal wrote: $(cat "$scratch/cli.err")"

echo "package test: ${#expected_packages[@]} packages unpacked, ${#expected_programs[@]} programs run"

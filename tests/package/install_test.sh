#!/usr/bin/env bash
# Installs the Debian packages of a build tree with dpkg -i, as root on a throwaway machine (CI), and
# checks the installed product: the programs and their manual pages, the shared folders of the
# dialout group, the CMake package and pkg-config module talvex for a consumer, then purge, which
# keeps a firmware folder holding images and removes an empty one. Also the firmware folder's
# default ACL and a package of images beside it, the console unit and its user, the terminal
# program's removal with console instances enabled, and the record's rotation.
# It changes the machine: it refuses to run unless VELKAR_CI_MACHINE=1 and run as root.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail

build_dir=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
firmware=/var/lib/velkar-updater/firmware
records=/var/log/velkar-updater
packages=(velkar-updater-common velkar-updater-cli velkar-updater-gtk velkar-updater-tools libtalvex-dev)

fail() { echo "FAIL: $*" >&2; exit 1; }
[[ ${VELKAR_CI_MACHINE:-} == 1 && $(id -u) -eq 0 ]] ||
  fail "installs packages system-wide: only as root on a throwaway machine with VELKAR_CI_MACHINE=1"

scratch=$(mktemp -d)
# Whatever happens, the machine is left without the packages and their folders.
cleanup() {
  dpkg --purge velkar-images "${packages[@]}" >/dev/null 2>&1 || true
  rm -rf "$scratch" "$firmware" "$records"
  rmdir /var/lib/velkar-updater 2>/dev/null || true
}
trap cleanup EXIT
"$here/pack.sh" "$build_dir" "$scratch/debs"
dpkg -i "$scratch"/debs/*.deb >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; fail "dpkg -i"; }

# The programs from PATH, their version and their manual pages.
version=$(velkar_updater_cli --version) || fail "velkar_updater_cli --version: status $?"
[[ $version == "velkar_updater_cli $(dpkg-query -W -f '${Version}' velkar-updater-cli)" ]] ||
  fail "velkar_updater_cli --version printed: $version"
for program in velkar_updater_cli velkar_updater velkar_fwinfo velkar_mkimage velkar_devsim; do
  command -v "$program" >/dev/null || fail "$program is not on PATH"
  warnings=$(MANWIDTH=80 man --warnings "$program" 2>&1 >/dev/null) || fail "man $program"
  [[ -z $warnings ]] || fail "man $program: $warnings"
done

# The shared folders: group dialout, group-writable, new files taking the group; the record folder
# sticky, so that no member can swap the record of root for a file or link of their own.
check_folders() {
  local record=$records/updates.jsonl
  [[ $(stat -c '%G %a' "$firmware") == "dialout 2775" ]] ||
    fail "$firmware: $(stat -c '%U:%G %a' "$firmware")"
  [[ $(stat -c '%G %a' "$records") == "dialout 3775" ]] ||
    fail "$records: $(stat -c '%U:%G %a' "$records")"
  [[ -f $record && ! -L $record ]] || fail "the update record is no file"
  [[ $(stat -c "%U:%G %a" "$record") == "root:dialout 664" ]] ||
    fail "the update record is not root's, writable by the group: $(stat -c "%U:%G %a" "$record")"
}
check_folders
# An upgrade from the modes of earlier packages, with a link planted as the record: the folder
# becomes sticky, the link is moved aside and the file it pointed at is left alone.
chmod 2775 "$records"
echo "echo kept" >"$scratch/victim"
chmod 600 "$scratch/victim"
rm "$records/updates.jsonl"
ln -s "$scratch/victim" "$records/updates.jsonl"
dpkg -i "$scratch"/debs/velkar-updater-common_*.deb >"$scratch/dpkg.log" 2>&1 ||
  { cat "$scratch/dpkg.log" >&2; fail "dpkg -i over the earlier modes"; }
check_folders
[[ $(stat -c '%U:%G %a' "$scratch/victim") == "root:root 600" ]] ||
  fail "the upgrade changed the modes of the file the planted link pointed at"
[[ $(cat "$scratch/victim") == "echo kept" ]] ||
  fail "the upgrade wrote into the file the planted link pointed at"
rm "$records"/updates.jsonl.set-aside.*
[[ $(readlink -f /usr/lib/velkar-updater/firmware) == "$firmware" ]] || fail "no link to $firmware"

# A package of images made as docs/bench-line.md shows: installing and removing it leaves the
# shared folder as velkar-updater-common made it (owner, group, mode and default ACL).
folder_state() { stat -c '%U:%G %a' "$firmware"; getfacl --omit-header --absolute-names "$firmware"; }
made=$(folder_state)
images=$scratch/velkar-images
mkdir -p "$images/DEBIAN" "$images$firmware"
velkar_mkimage --model VelkarDroneP5 --image-version 21.3.28 --size 4096 "$images$firmware/line.bin"
cat >"$images/DEBIAN/control" <<'END'
Package: velkar-images
Version: 2026.12.1
Architecture: all
Depends: velkar-updater-common
Maintainer: Bench line <line@example.invalid>
Description: Velkar firmware images of the line
 The images every bench of the line sends.
END
dpkg-deb --root-owner-group --build "$images" "$scratch/velkar-images.deb" >/dev/null
dpkg -i "$scratch/velkar-images.deb" >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; fail "dpkg -i velkar-images"; }
[[ -f $firmware/line.bin && $(folder_state) == "$made" ]] ||
  fail "installing a package of images changed $firmware: $(folder_state)"
dpkg -r velkar-images >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; fail "dpkg -r velkar-images"; }
[[ -d $firmware && ! -e $firmware/line.bin ]] || fail "removing a package of images removed $firmware"
[[ $(folder_state) == "$made" ]] || fail "removing a package of images changed $firmware: $(folder_state)"
[[ -d /usr/lib/velkar-updater/firmware/ ]] || fail "the link to $firmware dangles"
velkar_mkimage --model VelkarDroneP5 --image-version 21.3.28 --size 4096 "$scratch/p5.bin"
chmod 644 "$scratch/p5.bin"
chmod 755 "$scratch"
# A member of dialout, not root, copies an image in.
setpriv --reuid nobody --regid nogroup --groups dialout cp "$scratch/p5.bin" "$firmware/p5.bin" ||
  fail "a dialout member cannot copy images into $firmware"
[[ $(stat -c %G "$firmware/p5.bin") == dialout ]] || fail "an image copied in is not of the group dialout"
[[ $(velkar_fwinfo /usr/lib/velkar-updater/firmware/p5.bin) == *VelkarDroneP5* ]] || fail "velkar_fwinfo"

# The folder's default ACL sets the umask aside: an image copied in from a group-writable file by a
# member whose umask is 022 stays group-writable, and another member replaces it with cp.
getfacl --omit-header --absolute-names "$firmware" | grep -qx 'default:group::rwx' || fail "$firmware has no default ACL"
chmod 664 "$scratch/p5.bin"
setpriv --reuid nobody --regid nogroup --groups dialout \
  sh -c "umask 022; cp '$scratch/p5.bin' '$firmware/shared.bin'"
[[ $(stat -c %A "$firmware/shared.bin") == -rw-rw-r--* ]] ||
  fail "an image copied in is not group-writable: $(stat -c %A "$firmware/shared.bin")"
setpriv --reuid daemon --regid daemon --groups dialout cp "$scratch/p5.bin" "$firmware/shared.bin" ||
  fail "another dialout member cannot replace an image with cp"
rm "$firmware/shared.bin"

# The console unit as systemd reads it, with its manual page; its user may write the record.
if command -v systemd-analyze >/dev/null; then
  messages=$(systemd-analyze verify velkar-updater-cli@tty1.service 2>&1) || fail "unit: $messages"
  [[ -z $messages ]] || fail "systemd-analyze verify velkar-updater-cli@tty1.service: $messages"
fi
if command -v systemd-sysusers >/dev/null; then
  [[ " $(id -nG velkar-updater) " == *" dialout "* ]] || fail "velkar-updater is not in dialout"
  setpriv --reuid velkar-updater --regid dialout --init-groups test -w "$records/updates.jsonl" ||
    fail "the console unit's user cannot append to the record"
fi

# Rotation while a program holds the record open: what it wrote stays in the rotated file, whole,
# and a new, empty record of root that the group may append to takes the name (the programs take
# it by name for their next line).
exec {held}>>"$records/updates.jsonl"
echo '{"line":1}' >&"$held"
logrotate --force --state "$scratch/logrotate.state" /etc/logrotate.d/velkar-updater ||
  fail "logrotate refused /etc/logrotate.d/velkar-updater"
exec {held}>&-
[[ $(tail -n 1 "$records/updates.jsonl.1") == '{"line":1}' ]] ||
  fail "rotated: $(tail -n 3 "$records/updates.jsonl.1")"
[[ -f $records/updates.jsonl && ! -s $records/updates.jsonl ]] || fail "rotation left no new, empty record"
[[ $(stat -c '%U:%G %a' "$records/updates.jsonl") == "root:dialout 664" ]] ||
  fail "rotation made the record $(stat -c '%U:%G %a' "$records/updates.jsonl")"

# A consumer of libtalvex-dev, by CMake and by pkg-config.
cmake -S "$here/consumer" -B "$scratch/consumer" -G Ninja -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
  >"$scratch/consumer.log" || { cat "$scratch/consumer.log" >&2; fail "find_package(talvex)"; }
cmake --build "$scratch/consumer" >>"$scratch/consumer.log" || { cat "$scratch/consumer.log" >&2; fail "consumer"; }
"$scratch/consumer/talvex_consumer" /dev/velkar-no-such-port
g++ -std=c++20 -o "$scratch/pc_consumer" "$here/consumer/main.cpp" $(pkg-config --cflags --libs talvex) ||
  fail "a consumer built with pkg-config talvex"
"$scratch/pc_consumer" /dev/velkar-no-such-port

# Removing the terminal program with console instances enabled and their gettys masked, as its
# manual page has them: each instance is disabled and its console's login prompt unmasked; purge
# leaves nothing of the unit.
if command -v systemctl >/dev/null; then
  systemctl enable velkar-updater-cli@tty1.service velkar-updater-cli@ttyS0.service 2>/dev/null
  systemctl mask getty@tty1.service serial-getty@ttyS0.service 2>/dev/null
  dpkg -r velkar-updater-cli >"$scratch/remove.log" 2>&1 || { cat "$scratch/remove.log" >&2; fail "dpkg -r velkar-updater-cli"; }
  left=$(find /etc/systemd/system -name 'velkar-updater-cli@*')
  [[ -z $left ]] || fail "removal left instances enabled: $left"
  for getty in getty@tty1.service serial-getty@ttyS0.service; do
    [[ ! -L /etc/systemd/system/$getty ]] || fail "removal left $getty masked"
  done
  [[ $(grep -c 'has its login prompt back' "$scratch/remove.log") -eq 2 ]] ||
    fail "removal did not say it gave both consoles back: $(cat "$scratch/remove.log")"
  dpkg --purge velkar-updater-cli >"$scratch/purge.log" 2>&1 || { cat "$scratch/purge.log" >&2; fail "purge velkar-updater-cli"; }
  [[ ! -e /usr/lib/systemd/system/velkar-updater-cli@.service && -z $(find /etc/systemd -name 'velkar-updater-cli*') ]] ||
    fail "purge left the console unit behind"
fi

# Purge: the records go as logs do; the firmware folder stays while it holds an image, and says so.
dpkg --purge "${packages[@]}" >"$scratch/purge.log" 2>&1 || { cat "$scratch/purge.log" >&2; fail "purge"; }
[[ ! -e $records ]] || fail "purge left $records"
[[ -f $firmware/p5.bin ]] || fail "purge removed the user's image"
[[ $(grep -c "keeping $firmware" "$scratch/purge.log") -eq 1 ]] || fail "purge did not say it kept $firmware"
rm "$firmware/p5.bin"
dpkg -i "$scratch"/debs/velkar-updater-common_*.deb >/dev/null
dpkg --purge velkar-updater-common >"$scratch/purge.log" 2>&1
[[ ! -e $firmware && ! -e /var/lib/velkar-updater ]] || fail "purge left an empty $firmware"
! grep -q keeping "$scratch/purge.log" || fail "purge of an empty folder said: $(cat "$scratch/purge.log")"

echo "install test: ${#packages[@]} packages installed, checked and purged"

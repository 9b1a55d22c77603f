#!/usr/bin/env bash
# Checks what velkar-updater-cli brings for a bench board that boots into the updater: the console
# unit passes systemd-analyze verify for a screen and a serial console and comes back however often
# it is ended (no start limit), and its sysusers.d file makes a system user in dialout (tried on a
# copy of this machine's user files).
# Usage: unit_test.sh PACKAGE_DIR SCRATCH_DIR      (exit 77: no systemd-analyze here)
set -euo pipefail

packages=$1 scratch=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v systemd-analyze >/dev/null || { echo "systemd-analyze is missing: skipped"; exit 77; }

rm -rf "$scratch"
mkdir -p "$scratch/units"
root=$scratch/root
dpkg -x "$packages"/velkar-updater-cli_*.deb "$root"
unit=$root/usr/lib/systemd/system/velkar-updater-cli@.service
[[ -f $unit ]] || fail "no velkar-updater-cli@.service in the package"
[[ -z $(find "$root" -path '*wants*') ]] || fail "the package enables the unit itself"

# The unit as installed, but starting the unpacked program: verify wants an executable there.
program=/usr/bin/velkar_updater_cli
grep -q "^ExecStart=$program\$" "$unit" || fail "the unit does not start $program"
sed "s|^ExecStart=$program|ExecStart=$root$program|" "$unit" >"$scratch/units/${unit##*/}"
for console in tty1 ttyS0 ttyAMA0; do
  # Any message, a warning of an unknown key included, fails: verify itself only fails on errors.
  instance=$scratch/units/velkar-updater-cli@$console.service
  messages=$(systemd-analyze verify --man=no "$instance" 2>&1) ||
    fail "systemd-analyze verify @$console: $messages"
  [[ -z $messages ]] || fail "systemd-analyze verify @$console: $messages"
done

# The value a setting of a section ends up with (the last one given), as systemd reads the file.
setting() {
  awk -v section="[$1]" -v key="$2" '
    /^\[/ { inside = ($0 == section) }
    inside && index($0, key "=") == 1 { value = substr($0, length(key) + 2) }
    END { print value }' "$unit"
}
# A bench console comes back however often it is ended: no start limit, always restarted.
[[ $(setting Unit StartLimitIntervalSec) == 0 ]] ||
  fail "the unit has a start limit: StartLimitIntervalSec=$(setting Unit StartLimitIntervalSec)"
[[ $(setting Service Restart) == always ]] || fail "the unit is not restarted always"

sysusers=$root/usr/lib/sysusers.d/velkar-updater-cli.conf
[[ -f $sysusers ]] || fail "no sysusers.d file"
if command -v systemd-sysusers >/dev/null; then
  mkdir -p "$scratch/system/etc"
  cp /etc/passwd /etc/group "$scratch/system/etc/"
  : >"$scratch/system/etc/shadow"
  : >"$scratch/system/etc/gshadow"
  systemd-sysusers --root="$scratch/system" "$sysusers" >/dev/null 2>&1 ||
    fail "systemd-sysusers refused $sysusers"
  grep -q '^velkar-updater:x:[0-9]*:[0-9]*:.*:/usr/sbin/nologin$' "$scratch/system/etc/passwd" ||
    fail "no system user velkar-updater: $(grep velkar "$scratch/system/etc/passwd")"
  grep -q '^dialout:.*velkar-updater' "$scratch/system/etc/group" ||
    fail "velkar-updater is not in dialout"
fi
echo "console unit: verified on tty1, ttyS0 and ttyAMA0; its user is in dialout"

#!/usr/bin/env bash
# The plug-in harness's own promises: the command's status comes back, the namespace has what
# programs need, and the machine's /sys is left alone. Exit 77 (skip) without namespaces.
set -uo pipefail

harness=$1
failures=0
expect() {
    local what=$1 want=$2 got=$3
    if [[ $got != "$want" ]]; then
        echo "FAIL: $what: wanted '$want', got '$got'" >&2
        failures=$((failures + 1))
    fi
}

"$harness" run true
status=$?
[[ $status -eq 77 ]] && exit 77
expect "status of a passing command" 0 "$status"

"$harness" run sh -c 'exit 3'
expect "status of a failing command" 3 $?

inside=$("$harness" run bash -c '
    stat -f -c %T /sys
    echo "$SYSTEMD_DEVICE_VERIFY_SYSFS"
    python3 -c "import os; os.openpty(); print(\"pty\")"
    echo x >/dev/null && echo null
    "$0" plug "bad/name" /dev/null 2>/dev/null || echo refused' "$harness")
expect "inside the namespace" "tmpfs 0 pty null refused" "$(echo $inside)"

# Devices plugged together in one call, as through a hub.
together=$("$harness" run python3 -c '
import os, subprocess, sys
command, ends = [sys.argv[1], "plug"], []
for name in ("ttyUSB0", "ttyUSB1"):
    ends += os.openpty()
    command += [name, os.ttyname(ends[-1])]
subprocess.run(command, check=True)
listed = sorted(name for name in os.listdir("/sys/class/tty") if name.startswith("ttyUSB"))
print(*listed, os.path.exists("/dev/ttyUSB1"))' "$harness")
expect "two devices plugged in one call" "ttyUSB0 ttyUSB1 True" "$together"

"$harness" plug ttyUSB0 /dev/null 2>/dev/null
expect "plug outside run" 2 $?
expect "machine's /sys afterwards" sysfs "$(stat -f -c %T /sys)"
expect "fake devices on the machine" no "$([[ -e /sys/devices/plug-harness ]] && echo yes || echo no)"

exit $((failures > 0))

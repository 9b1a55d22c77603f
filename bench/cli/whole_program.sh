# shellcheck shell=bash disable=SC2034,SC2153,SC2154
# Sourced by the benchmarks that run velkar_updater_cli as a whole under the plug-in harness, with
# velkar_devsim paced at 57,600 baud plugged in as /dev/ttyUSB0. Before sourcing, set `root` (the
# source tree) and `build` (the build folder). Sourcing first runs the calling script again inside
# the harness, with the arguments given to `source` after the file; there it sets `bin`,
# `harness`, `work` (a scratch folder removed on exit) and `image` (a VelkarDroneP5 image of
# `image_bytes` bytes when that is set before sourcing, else 40,960).

bin=$build/bin
harness=$root/tests/harness/plug-harness
if [[ ${PLUG_HARNESS_INSIDE:-} != 1 ]]; then
    exec "$harness" run "${BASH_SOURCE[1]}" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/velkar-program.XXXXXX")
tmux_() { tmux -S "$work/tmux.socket" "$@"; }
trap 'tmux_ kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

cp "$bin/velkar_updater_cli" "$work/"
mkdir "$work/firmware"
image=$work/firmware/p5.bin
image_bytes=${image_bytes:-40960}
# Its 16-byte header (model, version 21.3.28, length, date), then filler.
{
    printf '\x05\x10\x04\x00\x1c\x00\x03\x15'
    printf '%b' "$(printf '\\x%02x' $((image_bytes & 255)) $((image_bytes >> 8 & 255)) \
        $((image_bytes >> 16 & 255)) $((image_bytes >> 24 & 255)))"
    printf '\xe5\x07\x05\x0c'
    head -c $((image_bytes - 16)) /dev/urandom
} >"$image"
printf 'set -g default-terminal tmux-256color\nset -g status off\n' >"$work/tmux.conf"

# Whether the tmux pane of SESSION shows text matching the extended regular expression.
screen_shows() { tmux_ capture-pane -p -t "$1" | grep -qE "$2"; }

# Starts the program in a detached 80x24 tmux session SESSION and waits for its first screen;
# sets `pid` to the program's process.
start_program() {
    tmux_ -f "$work/tmux.conf" new-session -d -s "$1" -x 80 -y 24 \
        "cd '$work' && exec ./velkar_updater_cli --log updates.jsonl --metrics metrics.prom"
    for _ in $(seq 50); do
        screen_shows "$1" 'Press any key to exit.' && break
        sleep 0.1
    done
    pid=$(tmux_ display-message -p -t "$1" '#{pane_pid}')
}

# The program's user and system time so far, in clock ticks (fields 14 and 15 of its stat).
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
# TICKS over NANOSECONDS of wall time, as a percentage of one core.
share() { awk -v t="$1" -v ns="$2" -v hz="$hz" 'BEGIN { printf "%.2f", 100 * t / hz / (ns / 1e9) }'; }

# Seconds on the device's clock from the last "asked where it stands" before the first block to
# "image complete", from its log ($device_log, written with --verbose); nothing when it never
# completed.
device_transfer_seconds() {
    awk '/asked where it stands/ && !started { asked = $2 }
         /update for block/ { started = 1 }
         /image complete/ && started { printf "%.3f", ($2 - asked) / 1000; exit }' "$device_log"
}

# Starts velkar_devsim with the given options; its first line names its pseudo-terminal (`pty`).
# Bash forgets a coprocess's variables once it ends, so its pid and output are kept in
# `device_pid` and `device_out`. Its standard error goes to $device_log when that is set.
start_device() {
    coproc DEVICE { exec "$bin/velkar_devsim" "$@" "$image" 2>"${device_log:-/dev/stderr}"; }
    device_pid=$DEVICE_PID
    exec {device_out}<&"${DEVICE[0]}"
    read -r _ pty <&"$device_out"
}

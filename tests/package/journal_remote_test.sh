#!/usr/bin/env bash
# Runs the journal recipe of docs/bench-line.md as written, collector and bench on this machine over
# loopback, with Debian's systemd-journal-remote: the two shell blocks of the recipe (apt and
# systemctl left out, there being no systemd to start units here), then the collector's socket and
# service as systemd would start them (the listening socket handed over as fd 3, as its user), the
# bench's upload of a journal holding one update record, and the recipe's journalctl query on the
# collector, which must give back the record's line. In a mount namespace of its own (/etc seen
# through an overlay, an empty /var/log), so the machine's own files are never touched.
# Needs root and systemd-journal-remote (scripts/setup); exit 77 otherwise.
# Usage: journal_remote_test.sh BENCH_LINE_MD SCRATCH_DIR
set -euo pipefail

recipe=$(realpath "$1")
scratch=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
receiver=/lib/systemd/systemd-journal-remote
uploader=/lib/systemd/systemd-journal-upload
if [[ ${3:-} != inside ]]; then
  if [[ $(id -u) -ne 0 ]] || ! unshare --mount --propagation private true 2>/dev/null; then
    echo "journal recipe: skipped, needs root and mount namespaces"
    exit 77
  fi
  [[ -x $receiver && -x $uploader ]] ||
    { echo "journal recipe: skipped, systemd-journal-remote is missing: run scripts/setup"; exit 77; }
  rm -rf "$scratch"
  mkdir -p "$scratch"/{etc-upper,etc-work,journal}
  exec unshare --mount --propagation private "$0" "$recipe" "$(realpath "$scratch")" inside
fi

mount -t overlay overlay -o "lowerdir=/etc,upperdir=$scratch/etc-upper,workdir=$scratch/etc-work" /etc
mount -t tmpfs tmpfs /var/log

# The recipe's shell block whose first line is `# WHO`.
block() {
  awk -v who="# $1" '
    /^```sh$/ { inside = 1; first = 1; next }
    /^```$/ { inside = 0; taking = 0; next }
    inside && first { first = 0; taking = ($0 == who) }
    taking { print }' "$recipe"
}
# Packages are installed and units started by whoever follows the recipe; the rest runs as written.
sudo() {
  case $1 in
    apt | systemctl) ;;
    *) "$@" ;;
  esac
}
run_block() {
  local commands
  commands=$(block "$1")
  [[ -n $commands ]] || fail "docs/bench-line.md has no block beginning '# $1'"
  eval "$commands" >/dev/null || fail "the $1 block failed"
}

run_block collector
dropin=/etc/systemd/system/systemd-journal-remote.service.d/http.conf
messages=$(systemd-analyze verify systemd-journal-remote.socket systemd-journal-remote.service 2>&1) ||
  fail "the collector's units with the recipe's drop-in: $messages"
# The service's command as the drop-in leaves it; its LogsDirectory= makes the output folder.
command=$(sed -n 's/^ExecStart=\(..*\)$/\1/p' "$dropin" | tail -n 1)
[[ -n $command ]] || fail "the drop-in sets no command: $(cat "$dropin")"
install -d -o systemd-journal-remote -g systemd-journal-remote /var/log/journal/remote
port=$(sed -n 's/^ListenStream=//p' /lib/systemd/system/systemd-journal-remote.socket)
# shellcheck disable=SC2086 # the command line as systemd splits it
setpriv --reuid systemd-journal-remote --regid systemd-journal-remote --clear-groups \
  systemd-socket-activate --listen="$port" $command 2>"$scratch/collector.log" &
collector=$!
trap 'kill "$collector" 2>/dev/null || true' EXIT

run_block "each bench"
echo "127.0.0.1 collector.line.example" >>/etc/hosts
record='{"host":"bench-07","port":"/dev/ttyUSB0","ending":"completed"}'
printf '%s\n' __REALTIME_TIMESTAMP=1700000000000000 __MONOTONIC_TIMESTAMP=1000 \
  _BOOT_ID=0123456789abcdef0123456789abcdef _HOSTNAME=bench-07 \
  MESSAGE_ID=046d88f8b6674a5b9314468bb2c16b80 "MESSAGE=/dev/ttyUSB0: Update Complete" PRIORITY=6 \
  "VELKAR_RECORD=$record" "" | "$receiver" --output="$scratch/journal/bench.journal" - 2>/dev/null ||
  fail "could not make the bench's journal"
# The upload service reads the local journal; here the bench's journal is that one file. The URL
# comes from the recipe's journal-upload.conf.d file.
"$uploader" --follow=no --file="$scratch/journal/bench.journal" 2>"$scratch/upload.log" ||
  fail "the bench's upload: $(cat "$scratch/upload.log" "$scratch/collector.log")"

cd "$scratch"
query="collector: every bench's records as JSON lines"
eval "$(block "$query")" || fail "the block '# $query' failed"
[[ $(cat line.jsonl) == "$record" ]] ||
  fail "the collector gave back: $(cat line.jsonl); $(cat "$scratch/collector.log")"
echo "journal recipe: a record uploaded over plain HTTP and read back on the collector"

#!/usr/bin/env bash
# Runs the common package's postinst on the shared folders as a fresh install and as an upgrade from
# the modes of earlier packages (record folder 2775, not sticky), in a mount namespace of its own
# with empty /var/log and /var/lib/velkar-updater, so the machine's own folders are never touched.
# Each upgrade case plants under the record's name what a member of the dialout group could have
# put there; the postinst must leave the record a plain file of root in a sticky folder and never
# change a file anyone pointed at, also while a member keeps making a folder under its name.
# Needs root (mounts, chown); skipped otherwise. Usage: postinst_test.sh POSTINST
set -euo pipefail

postinst=$(realpath "$1")
if [[ ${2:-} != inside ]]; then
  if [[ $(id -u) -ne 0 ]] || ! unshare --mount --propagation private true 2>/dev/null; then
    echo "postinst test: skipped, needs root and mount namespaces"
    exit 0
  fi
  exec unshare --mount --propagation private "$0" "$postinst" inside
fi

fail() { echo "FAIL: $*" >&2; exit 1; }
records=/var/log/velkar-updater
record=$records/updates.jsonl
mount -t tmpfs tmpfs /var/log
# Beside the records, on the same file system, so that a hard link can reach it.
scratch=/var/log/scratch
mkdir -p /var/lib/velkar-updater
mount -t tmpfs tmpfs /var/lib/velkar-updater
mkdir -p "$scratch/victim"
chown nobody "$scratch/victim"

# The folders as earlier packages left them, then what the case plants under the record's name.
earlier_install() {
  mkdir -p "$records"
  chgrp dialout "$records"
  chmod 2775 "$records"
}
victim() {
  echo "echo kept" >"$scratch/victim/.bashrc"
  chown nobody:nogroup "$scratch/victim/.bashrc"
  chmod 600 "$scratch/victim/.bashrc"
}
plant_nothing() { :; }
plant_record_of_root() { echo '{"outcome":"Update Complete"}' >"$record"; }
plant_link() { ln -s "$scratch/victim/.bashrc" "$record"; }
plant_file_of_a_member() { : >"$record"; chown nobody "$record"; }
plant_hard_link() { ln "$scratch/victim/.bashrc" "$record"; }
plant_folder() { mkdir "$record"; }

check() {
  local name=$1 kept=$2 output
  [[ $(stat -c '%U:%G %a' "$records") == "root:dialout 3775" ]] ||
    fail "$name: $records is $(stat -c '%U:%G %a' "$records")"
  [[ -f $record && ! -L $record ]] || fail "$name: $record is no regular file"
  [[ $(stat -c '%U:%G %a %h' "$record") == "root:dialout 664 1" ]] ||
    fail "$name: $record is $(stat -c '%U:%G %a %h' "$record")"
  [[ $(stat -c '%U:%G %a' "$scratch/victim/.bashrc") == "nobody:nogroup 600" ]] ||
    fail "$name: the postinst changed the file pointed at"
  [[ $(cat "$scratch/victim/.bashrc") == "echo kept" ]] ||
    fail "$name: the file pointed at was written"
  [[ $(cat "$record") == "$kept" ]] || fail "$name: the record holds $(cat "$record")"
  # A member of the group appends, but can neither remove nor rename the record.
  setpriv --reuid nobody --regid nogroup --groups dialout sh -c "echo line >>$record" ||
    fail "$name: a dialout member cannot append to the record"
  output=$(setpriv --reuid nobody --regid nogroup --groups dialout \
    mv "$record" "$records/mine" 2>&1) && fail "$name: a dialout member renamed the record"
  [[ -f $record ]] || fail "$name: $output"
}

# name, what is planted, the record's content kept, whether something is moved aside
cases=(
  "fresh_install plant_nothing - no"
  "earlier_modes plant_nothing - no"
  "earlier_record_kept plant_record_of_root keep no"
  "link_to_a_file_of_another_user plant_link - yes"
  "file_of_a_member plant_file_of_a_member - yes"
  "hard_link plant_hard_link - yes"
  "folder plant_folder - yes"
)
for case in "${cases[@]}"; do
  read -r name plant kept aside <<<"$case"
  rm -rf "${records:?}" /var/lib/velkar-updater/*
  victim
  [[ $name == fresh_install ]] || earlier_install
  $plant
  content=""
  [[ $kept == keep ]] && content=$(cat "$record")
  output=$(sh "$postinst" configure 2>&1) || fail "$name: postinst: $output"
  check "$name" "$content"
  set_aside=("$records"/updates.jsonl.set-aside.*)
  if [[ $aside == yes ]]; then
    [[ -e ${set_aside[0]} || -L ${set_aside[0]} ]] || fail "$name: nothing was moved aside"
    [[ $output == *"was not a plain file of root; moved to ${set_aside[0]}."* ]] ||
      fail "$name: the postinst said: $output"
  else
    [[ ! -e ${set_aside[0]} ]] || fail "$name: ${set_aside[0]} was moved aside"
  fi
done

# A member making a folder under the record's name in a loop while the package is configured, ten
# times over from the earlier modes: every time the postinst ends well, the record a plain file of
# root and the members' folders moved aside.
rounds=10
setpriv --reuid nobody --regid nogroup --groups dialout \
  sh -c "while :; do mkdir '$record' 2>/dev/null; done" &
looping=$!
trap 'kill "$looping" 2>/dev/null || true' EXIT
for round in $(seq "$rounds"); do
  victim
  chmod 2775 "$records"
  rm -rf "$record"
  output=$(sh "$postinst" configure 2>&1) || fail "round $round beside a mkdir loop: $output"
  check "mkdir_loop_round_$round" ""
done
kill "$looping"
echo "postinst test: ${#cases[@]} cases and $rounds rounds beside a member's mkdir loop, the" \
  "record a plain file of root in a sticky folder"

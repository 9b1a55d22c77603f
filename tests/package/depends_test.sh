#!/usr/bin/env bash
# Checks the Depends of each package of a packing against what dpkg-shlibdeps computes for the
# package's programs and libraries, run for the package's architecture (dpkg-architecture -a): every
# package it names must be there, at its version or a later one. It is run for cross-built
# packages, whose Depends are named by hand (cmake/cross_depends.cmake); natively, CPack runs
# dpkg-shlibdeps itself.
# Usage: depends_test.sh PACKAGE_DIR
set -euo pipefail

packages=$(realpath "$1")
fail() { echo "FAIL: $*" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# dpkg-shlibdeps wants to run in a source tree.
mkdir "$scratch/debian"
printf 'Source: velkar\n\nPackage: velkar\nArchitecture: any\n' >"$scratch/debian/control"

# "name (>= version)" per line, for a Depends field.
entries() { tr ',' '\n' <<<"$1" | sed 's/^ *//; s/ *$//; /^$/d'; }

checked=0
for deb in "$packages"/*.deb; do
  arch=$(dpkg-deb -f "$deb" Architecture)
  [[ $arch == all ]] && continue
  package=$(dpkg-deb -f "$deb" Package)
  root=$scratch/$package
  dpkg -x "$deb" "$root"
  mapfile -t elfs < <(find "$root" -type f -exec sh -c 'head -c 4 "$1" | grep -q ELF' _ {} \; -print)
  [[ ${#elfs[@]} -gt 0 ]] || continue
  computed=$(cd "$scratch" && dpkg-architecture -a "$arch" -c dpkg-shlibdeps -O "${elfs[@]}" 2>"$scratch/log") ||
    fail "dpkg-shlibdeps for $package: $(cat "$scratch/log")"
  declared=$(entries "$(dpkg-deb -f "$deb" Depends)")
  while IFS= read -r needed; do
    name=${needed%% *}
    have=$(grep "^$name\( \|$\)" <<<"$declared") || fail "$package does not depend on $needed"
    if [[ $needed == *'(>= '* ]]; then
      [[ $have == *'(>= '* ]] || fail "$package depends on $have, dpkg-shlibdeps asks for $needed"
      wanted=${needed##*>= } given=${have##*>= }
      dpkg --compare-versions "${given%)}" ge "${wanted%)}" ||
        fail "$package depends on $have, dpkg-shlibdeps asks for $needed"
    fi
    checked=$((checked + 1))
  done < <(entries "${computed#shlibs:Depends=}")
done
echo "depends: $checked dependencies computed by dpkg-shlibdeps, each declared"

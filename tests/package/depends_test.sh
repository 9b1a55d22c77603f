#!/usr/bin/env bash
# Checks that each package of a packing depends on the Debian package of every shared library its
# programs and libraries link (ELF NEEDED), looked up with dpkg -S among the libraries installed for
# the package's architecture. Where dpkg-shlibdeps computed Depends this confirms it; for cross-built
# packages, whose Depends are named by hand, it is the check.
# Usage: depends_test.sh PACKAGE_DIR
set -euo pipefail

packages=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

checked=0
for deb in "$packages"/*.deb; do
  arch=$(dpkg-deb -f "$deb" Architecture)
  [[ $arch == all ]] && continue
  package=$(dpkg-deb -f "$deb" Package)
  triplet=$(dpkg-architecture -A "$arch" -q DEB_HOST_MULTIARCH 2>/dev/null)
  depends=$(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed 's/(.*)//; s/ //g; /^$/d')
  root=$scratch/$package
  dpkg -x "$deb" "$root"
  # The UI engine library is the package's own, beside the program that loads it.
  private=$(find "$root" -name '*.so' -printf '%f\n')
  needed=$(find "$root" -type f -exec sh -c 'head -c 4 "$1" | grep -q ELF' _ {} \; -print |
    xargs -r readelf -dW | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort -u)
  for library in $needed; do
    grep -qx "$library" <<<"$private" && continue
    owner=
    for dir in /lib/$triplet /usr/lib/$triplet; do
      owner=$(dpkg -S "$dir/$library" 2>/dev/null | head -1 | sed 's/[:,].*//') && [[ -n $owner ]] && break
    done
    [[ -n $owner ]] || fail "$package links $library, which no installed $arch package holds"
    grep -qx "$owner" <<<"$depends" || fail "$package links $library of $owner but does not depend on it"
    checked=$((checked + 1))
  done
done
echo "depends: $checked linked libraries, each covered by its package's Depends"

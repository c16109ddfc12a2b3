#!/usr/bin/env bash
# Builds the Debian packages (kanafix, libkanafix-dev, python3-kanafix) from
# a copy of this tree, so that nothing is written beside or into it, puts
# them into the folder given (default debs/) and checks them with lintian,
# which must find no error.
# usage: tools/build_deb.sh [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-debs}")
version=$(dpkg-parsechangelog -S Version)
# Always the same folder (one build at a time, under a lock): the compiler
# commands, which name it, stay the same, so ccache serves a rebuild.
work=${TMPDIR:-/tmp}/kanafix-deb-build
mkdir -p "$work"
exec 9>"$work.lock"
flock 9
rm -rf "${work:?}"/*
trap 'rm -rf "${work:?}"/*' EXIT
tree=$work/kanafix-$version

# The files of the tree as they are now (tracked or new, not ignored); a tree
# without git: everything but build folders and outputs.
mkdir -p "$tree"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf - | tar -xf - -C "$tree"
else
  tar --exclude='./build*' --exclude=./debs --exclude=./demo -cf - . | tar -xf - -C "$tree"
fi

# The package build has a home of its own; keep ccache's usual cache.
if command -v ccache >/dev/null && [ -z "${CCACHE_DIR:-}" ]; then
  CCACHE_DIR=$(ccache -k cache_dir)
  export CCACHE_DIR
fi
echo "deb: building kanafix $version in $tree"
(cd "$tree" && dpkg-buildpackage -us -uc -b) > "$work/build.log" 2>&1 || {
  tail -50 "$work/build.log" >&2
  echo "deb: dpkg-buildpackage failed (log above)" >&2
  exit 1
}
mkdir -p "$out"
rm -f "$out"/*.deb "$out"/*.ddeb "$out"/*.changes "$out"/*.buildinfo
cp "$work"/*.deb "$work"/*.changes "$work"/*.buildinfo "$out"/
cp "$work"/*.ddeb "$out"/ 2>/dev/null || true
changes=$(ls "$out"/*.changes)
# Lintian reads the packages next to the .changes file.
echo "deb: lintian $changes"
lintian --fail-on error --tag-display-limit 0 "$changes"
echo "deb: packages in $out:"
ls -1 "$out"/*.deb

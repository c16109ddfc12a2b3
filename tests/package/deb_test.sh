#!/usr/bin/env bash
# Builds the Debian packages, installs them with apt-get as a user would
# (`apt-get install ./kanafix_*.deb`), and uses what was installed: the tool
# repairs every example, a C program builds with pkg-config, the Python module
# works without any path given. Packages this test installed are removed at
# the end. Needs root (apt-get); `.ci/run` runs it on every CI machine.
# usage: tests/package/deb_test.sh [--no-build] [DEB_DIR]
#   --no-build: test the packages already in DEB_DIR instead of building them
set -euo pipefail
cd "$(dirname "$0")/../.."
source=$PWD
build=1
if [ "${1:-}" = --no-build ]; then build=0; shift; fi
debs=$(realpath -m "${1:-debs}")
fail() { echo "deb test: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "needs root to install packages with apt-get"

if [ $build -eq 1 ]; then bash tools/build_deb.sh "$debs"; fi

packages=(kanafix libkanafix-dev python3-kanafix)
installed_before=()
for p in "${packages[@]}"; do
  if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then installed_before+=("$p"); fi
done
work=$(mktemp -d "${TMPDIR:-/tmp}/kanafix-debtest.XXXXXX")
cleanup() {
  rm -rf "$work"
  if [ ${#installed_before[@]} -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 purge -y -qq "${packages[@]}" >/dev/null 2>&1 || true
  fi
}
trap cleanup EXIT

export DEBIAN_FRONTEND=noninteractive
(cd "$debs" && apt-get -o DPkg::Lock::Timeout=600 install -y -qq ./kanafix_*.deb ./libkanafix-dev_*.deb \
  ./python3-kanafix_*.deb) > "$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get install failed"; }
echo "deb test: installed $(dpkg-query -W -f='${Package} ${Version}, ' "${packages[@]}")"

# The package says what it needs and recommends a Japanese font.
case "$(dpkg-query -W -f='${Recommends}' kanafix)" in
  *fonts-ipafont*) ;;
  *) fail "kanafix does not recommend fonts-ipafont" ;;
esac
# Every library the tool loads by soname on first use (not linked, so not in
# the dependencies the build finds) comes from a package kanafix depends on.
depends=$(dpkg-query -W -f='${Depends}' kanafix)
for soname in $(strings -n 8 /usr/bin/kanafix | grep -xE 'lib[a-z0-9_+-]+\.so\.[0-9]+' | sort -u); do
  case "$soname" in libc.so.*|libm.so.*|libz.so.*|libstdc++.so.*|libgcc_s.so.*) continue ;; esac
  file=$(ldconfig -p | awk -v s="$soname" '$1 == s && !found {print $NF; found = 1}')
  [ -n "$file" ] || fail "$soname, loaded on first use, is not installed"
  package=$(dpkg -S "$(realpath "$file")" 2>/dev/null | head -n 1 | cut -d: -f1)
  [ -n "$package" ] || fail "no package holds $file ($soname)"
  case ", $depends," in
    *", $package"[\ ,]*|*", $package:"*) ;;
    *) fail "kanafix loads $soname on first use but does not depend on $package: $depends" ;;
  esac
done
[ "$(command -v kanafix)" = /usr/bin/kanafix ] || fail "kanafix is not /usr/bin/kanafix"
dpkg -L kanafix | grep -x '/usr/share/man/man1/kanafix.1.gz' >/dev/null || fail "no manual page"

# The installed tool repairs every example with the installed fonts.
mkdir "$work/out"
/usr/bin/kanafix --json -o "$work/out" examples/*.pdf > "$work/report.json" ||
  fail "the installed tool failed: $(cat "$work/report.json")"
/usr/bin/python3 - "$work/report.json" <<'PY' || fail "the reports of the installed tool"
import json, sys
reports = [json.loads(line) for line in open(sys.argv[1])]
assert len(reports) >= 7, len(reports)
for r in reports:
    # The reportlab example's Type 0 fonts are complete and stay as they are.
    complete = r["file"].endswith("reportlab-heisei.pdf")
    assert r["status"] == "ok" and (bool(r["replaced"]) != complete), r
print("deb test: %d examples repaired, %d fonts replaced"
      % (len(reports), sum(len(r["replaced"]) for r in reports)))
PY
pdffonts "$work/out/truetype-ipa.pdf" | grep 'CID TrueType' >/dev/null || fail "pdffonts sees no CID TrueType font"

# A host program built against the installed library, found by pkg-config.
# shellcheck disable=SC2046
cc -Wall -Werror -o "$work/host" tests/install/host.c $(pkg-config --cflags --libs kanafix)
"$work/host" examples/shared-fonts.pdf "$work/host.pdf" | grep '^repaired ' >/dev/null || fail "host program"
# (/lib is /usr/lib on a merged-/usr system.)
ldd "$work/host" | grep -E 'libkanafix.so.1 => (/usr)?/lib/[^ ]*/libkanafix.so.1 ' >/dev/null ||
  fail "host program does not use the installed library: $(ldd "$work/host" | grep kanafix)"

# The Python module, with no path given.
(cd "$work" && env -u KANAFIX_LIBRARY -u KANAFIX_TOOL -u PYTHONPATH /usr/bin/python3 - "$source/examples" <<'PY') ||
import os, sys
import kanafix
assert kanafix.__file__.startswith("/usr/lib/python3/dist-packages/"), kanafix.__file__
report = kanafix.dry_run(os.path.join(sys.argv[1], "truetype-ipa.pdf"))
assert len(report["replaced"]) == 4, report
kanafix.repair(os.path.join(sys.argv[1], "truetype-ipa.pdf"), "py.pdf")
print("deb test: the Python module repaired truetype-ipa.pdf (%d fonts)" % len(report["replaced"]))
PY
  fail "the installed Python module"
echo "deb test: ok"

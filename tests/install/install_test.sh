#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses the installation as its
# users would: a C program built with `pkg-config --cflags --libs kanafix`,
# the installed tool, the Python module without any path given, the manual
# page and the completion; then removes it all from the manifest.
# usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/kanafix-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "install test: $*" >&2; exit 1; }

unset DESTDIR KANAFIX_LIBRARY KANAFIX_TOOL
cmake --install "$build" --component kanafix --prefix "$prefix" >/dev/null
manifest=$build/install_manifest_kanafix.txt

pc=$(find "$prefix" -name kanafix.pc)
[ -n "$pc" ] || fail "no kanafix.pc installed"
libdir=$(dirname "$(dirname "$pc")")
for file in bin/kanafix include/kanafix.h share/man/man1/kanafix.1 \
    share/bash-completion/completions/kanafix; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
[ -x "$prefix/bin/kanafix" ] || fail "bin/kanafix is not executable"

# The library: the real file, its soname link and the link for the linker.
real=$(ls "$libdir"/libkanafix.so.*.*.*)
[ "$(readlink "$libdir/libkanafix.so.1")" = "$(basename "$real")" ] || fail "libkanafix.so.1 does not link to $real"
[ "$(readlink "$libdir/libkanafix.so")" = libkanafix.so.1 ] || fail "libkanafix.so does not link to libkanafix.so.1"
soname=$(readelf -d "$real" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = libkanafix.so.1 ] || fail "soname is '$soname'"
[ "$(basename "$real")" = "libkanafix.so.$(sed -n 's/^#define KANAFIX_INTERFACE_VERSION "\(.*\)"/\1/p' "$source/front/kanafix.h")" ] ||
  fail "$real does not carry the interface version"

# pkg-config describes the installation under this prefix.
export PKG_CONFIG_PATH=$libdir/pkgconfig
[ "$(pkg-config --modversion kanafix)" = 1.2.0 ] || fail "pkg-config version"
flags=$(pkg-config --cflags --libs kanafix)
for flag in "-I$prefix/include" "-L$libdir" -lkanafix; do
  case " $flags " in
    *" $flag "*) ;;
    *) fail "pkg-config gives '$flags', without $flag" ;;
  esac
done
# shellcheck disable=SC2086
cc -Wall -Werror -o "$work/host" "$source/tests/install/host.c" $flags
cp "$source/examples/truetype-heisei.pdf" "$work/in.pdf"
out=$(LD_LIBRARY_PATH=$libdir "$work/host" "$work/in.pdf" "$work/out.pdf") || fail "host program: $out"
[ "$out" = "repaired $work/out.pdf" ] || fail "host program says '$out'"
cmp -s -n "$(stat -c %s "$work/in.pdf")" "$work/in.pdf" "$work/out.pdf" || fail "the repair did not keep the original bytes"
[ "$(stat -c %s "$work/out.pdf")" -gt "$(stat -c %s "$work/in.pdf")" ] || fail "the repair appended nothing"
out=$(LD_LIBRARY_PATH=$libdir "$work/host" "$work/missing.pdf" "$work/out2.pdf") && fail "a missing file repaired"
[ "$out" = "failed: system error: No such file or directory" ] || fail "host program says '$out'"
# The program found the installed library, not another one.
LD_LIBRARY_PATH=$libdir ldd "$work/host" | grep "libkanafix.so.1 => $libdir/libkanafix.so.1" >/dev/null ||
  fail "host program does not use $libdir/libkanafix.so.1"

# The installed tool.
[ "$("$prefix/bin/kanafix" --version | head -1)" = "kanafix 1.2.0" ] || fail "installed tool --version"

# The Python module finds the installed library and tool with no help.
python_dir=$(dirname "$(find "$prefix" -path '*/kanafix/__init__.py')")
PYTHONPATH=$(dirname "$python_dir") PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 - "$prefix" "$work" <<'PY' ||
import os, sys
import kanafix
from kanafix import _library
prefix, work = sys.argv[1], sys.argv[2]
report = kanafix.dry_run(os.path.join(work, "in.pdf"))
assert [f["encoding"] for f in report["replaced"]] == ["90ms-RKSJ-H", "90ms-RKSJ-H"], report
kanafix.repair(os.path.join(work, "in.pdf"), os.path.join(work, "py.pdf"))
assert _library._lib._name.startswith(prefix + "/"), _library._lib._name
PY
  fail "the installed Python module"

# The manual page formats without a warning; the completion loads.
warnings=$(groff -man -ww -z -Tutf8 "$prefix/share/man/man1/kanafix.1" 2>&1)
[ -z "$warnings" ] || fail "the manual page: $warnings"
bash -c "source '$prefix/share/bash-completion/completions/kanafix' && complete -p kanafix" >/dev/null ||
  fail "the completion does not load"

# Uninstalling from the manifest leaves nothing behind.
bash "$source/tools/uninstall.sh" "$manifest" >/dev/null
left=$(find "$prefix" ! -type d)
[ -z "$left" ] || fail "left after uninstall: $left"
[ ! -e "$python_dir" ] || fail "the module folder is left after uninstall"
echo "install test: ok"

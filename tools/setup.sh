#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need.
# As root it runs apt-get itself; otherwise it prints the one command to run.
set -euo pipefail

packages=(
  # build
  g++ cmake make pkg-config ccache
  zlib1g-dev libjpeg62-turbo-dev libtiff-dev libmd-dev nettle-dev libidn-dev libfreetype-dev libfontconfig-dev libharfbuzz-dev
  # tests: GoogleTest, independent PDF readers, real Japanese fonts, reference data
  libgtest-dev qpdf poppler-utils fonts-ipafont poppler-data python3-reportlab ghostscript
  # an independent JPEG decoder (djpeg) for the DCT filter's output
  libjpeg-turbo-progs
  # the stand-in fonts end to end: a second renderer, and fontTools to measure the IPA fonts
  mupdf-tools python3-fonttools
  # the Python module, its Dask example, the demo pictures, the Debian packages
  python3-pytest python3-dask python3-distributed python3-pil groff-base
  dpkg-dev debhelper dh-python lintian fakeroot
  # Adobe's Core 14 AFM files, which the Type 1 width tests check against
  python-matplotlib-data
  # fuzzing: clang with libFuzzer
  clang libclang-rt-14-dev
  # the embedded fonts in a third reader: pdf.js (from npm at test time) under Node
  nodejs
)
# Some nodejs builds bring npm along; Debian's does not.
if ! command -v npm >/dev/null 2>&1; then
  packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq || true
  apt-get install -y -qq "${missing[@]}"
else
  echo "setup: missing packages: ${missing[*]}" >&2
  echo "setup: run: sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

# Shared by the timing scripts (sourced, not run): the tools they need and
# their own release build.

# Stops the calling script (named $1) when a tool it needs is missing;
# $2 is 1 when it needs qpdf too.
need_tools() {
  for needed in hyperfine python3; do
    command -v "$needed" >/dev/null 2>&1 || { echo "$1: $needed is missing (apt-get install $needed)" >&2; exit 1; }
  done
  if [ "$2" = 1 ] && ! command -v qpdf >/dev/null 2>&1; then
    echo "$1: qpdf is missing (apt-get install qpdf), or pass --no-qpdf" >&2
    exit 1
  fi
  [ -x /usr/bin/time ] || { echo "$1: /usr/bin/time is missing (apt-get install time)" >&2; exit 1; }
}

# Configures the benchmarks' release build (-O2, no sanitizers, no test
# suites) in directory $1 and builds target $2 in it; cmake's status.
build_target() {
  cmake -S "$here" -B "$1" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DKOYO_SANITIZE=OFF >/dev/null &&
    cmake --build "$1" -j2 --target "$2" >/dev/null
}

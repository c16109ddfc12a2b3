#!/usr/bin/env bash
# Flate throughput: the filter against zlib on the same data, three ways:
# Google Benchmark (kanafix_microbench: the filter and zlib called directly),
# Python's zlib, and qpdf's zlib-flate (a whole process per run, timed by
# hyperfine). Rates are MB of decoded data per second.
#
#   bench/flate.sh [DATA]     DATA: a file of decoded bytes (default: a
#                             generated 32 MB mix of content text and image rows)
#
# Builds into build-bench/ (Release). Decoding through the filter should stay
# within 10 % of zlib's own rate.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="${BENCH_BUILD:-$root/build-bench}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target kanafix_microbench -j2 >/dev/null

data="${1:-$work/data.bin}"
if [ -z "${1:-}" ]; then
  # The same generator as the benchmark's, written out for the other tools.
  /usr/bin/python3 - "$data" <<'PY'
import random, sys
rng = random.Random(11)
out = bytearray()
row = 0
size = 32 << 20
while len(out) < size:
    if rng.getrandbits(1):
        out += b"q 1 0 0 1 %d %d cm BT /F1 12 Tf <82a082a2> Tj ET Q\n" % (rng.randrange(600), rng.randrange(800))
    else:
        out += bytes(((x + row) // 4 + rng.randrange(3)) & 255 for x in range(1024))
        row += 1
open(sys.argv[1], "wb").write(bytes(out[:size]))
PY
fi
/usr/bin/python3 -c "import zlib,sys; open(sys.argv[2],'wb').write(zlib.compress(open(sys.argv[1],'rb').read(), 6))" \
  "$data" "$work/data.zlib"

echo "== Google Benchmark (filter and zlib in one process)"
KOYO_FLATE_BENCH_DATA="$data" "$build/kanafix_microbench" --benchmark_filter=Flate

echo "== Python's zlib on the same data"
/usr/bin/python3 - "$data" "$work/data.zlib" <<'PY'
import sys, time, zlib
plain = open(sys.argv[1], "rb").read()
packed = open(sys.argv[2], "rb").read()
def rate(f, n):
    best = 1e9
    for _ in range(n):
        t = time.perf_counter(); f(); best = min(best, time.perf_counter() - t)
    return len(plain) / best / 1e6
print("python zlib.decompress: %8.1f MB/s" % rate(lambda: zlib.decompress(packed), 10))
print("python zlib.compress:   %8.1f MB/s" % rate(lambda: zlib.compress(plain, 6), 3))
PY

echo "== zlib-flate (one process per run)"
hyperfine -N --warmup 1 --runs 10 \
  "sh -c 'zlib-flate -uncompress < $work/data.zlib > /dev/null'" \
  "sh -c 'zlib-flate -compress < $data > /dev/null'" 2>&1 | grep -E 'Benchmark|Time'
echo "(decoded size: $(stat -c %s "$data") bytes)"

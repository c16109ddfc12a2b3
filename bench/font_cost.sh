#!/bin/sh
# The cost of one replaced font, measured two ways on two small files that
# differ only in how many of their fonts are replaced.
#
#   bench/font_cost.sh [options]
#     --build DIR     release build directory (default: build-bench in the repo)
#     --tool PATH     measure this kanafix instead of building one (an older
#                     build, to compare)
#     --scratch DIR   where the files are made (default: /tmp/kanafix-fontcost)
#     --fonts N       fonts replaced in the second file beyond the first's 12
#                     (default 100: files with 12 and with 112 replaced fonts)
#     --runs N        hyperfine runs of each file (default 200)
#     --no-callgrind  leave out the instruction counts
#     --no-time       leave out the hyperfine timing
#     --top N         also list the N functions whose inclusive instruction
#                     counts grow most from the first file to the second
#                     (per replaced font; default 0: none)
#
# Both files have one page that shows text in each of N+12 fonts; in the
# first 12 of them name Japanese fonts (the rest are standard Type1 fonts,
# which the repair leaves alone), in the second all of them do. The 12 are
# each of the six Japanese names as a simple and as a composite font, so
# both files open the same installed faces and CMaps: what is opened once
# per run does not count as the cost of a font. It prints, for
# `kanafix in out`:
#   - the instructions of each run (callgrind) and their difference over N:
#     the instructions one replaced font costs. Instruction counts do not move
#     with the machine's load, so they are the figure to compare builds by.
#   - the median wall time of each (hyperfine) and their difference over N,
#     in microseconds: the figure of the goal, noisy on a loaded machine; and
#     the same of the mean cpu time (user and system), which moves less.
# Needs hyperfine and python3, valgrind for the instruction counts.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build="$root/build-bench"
tool=""
scratch=/tmp/kanafix-fontcost
fonts=100
runs=200
callgrind=1
timing=1
top=0
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --tool) tool=$2; shift 2 ;;
    --scratch) scratch=$2; shift 2 ;;
    --fonts) fonts=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --no-callgrind) callgrind=0; shift ;;
    --no-time) timing=0; shift ;;
    --top) top=$2; shift 2 ;;
    -h|--help) sed -n '2,32p' "$0"; exit 0 ;;
    *) echo "font_cost.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
case "$fonts" in ''|*[!0-9]*|0) echo "font_cost.sh: --fonts takes a whole number above 0" >&2; exit 2 ;; esac

. "$here/common.sh"
need_tools font_cost.sh 0
if [ "$callgrind" = 1 ] && ! command -v valgrind >/dev/null 2>&1; then
  echo "font_cost.sh: valgrind is missing (apt-get install valgrind), or pass --no-callgrind" >&2
  exit 1
fi

if [ -z "$tool" ]; then
  build_target "$build" kanafix_tool || { echo "font_cost.sh: the release build failed" >&2; exit 1; }
  tool=$(find "$build" -type f -name kanafix -perm -u+x | head -n 1)
  [ -n "$tool" ] || { echo "font_cost.sh: no kanafix in $build" >&2; exit 1; }
fi
[ -x "$tool" ] || { echo "font_cost.sh: $tool is not a program" >&2; exit 1; }

mkdir -p "$scratch"
base=12
pool=$((fonts + base))
# The first file's share of Japanese fonts: base of the pool.
one=$(python3 -c "print($base / $pool)")
for kind in one all; do
  fraction=$one
  [ "$kind" = all ] && fraction=1
  python3 "$here/make_big_pdf.py" --quiet --pages 1 --fonts-per-page "$pool" --font-pool "$pool" \
    --content-bytes 0 --japanese-fraction "$fraction" "$scratch/$kind.pdf"
done
echo "== cost of a replaced font: $tool"
echo "files: 1 page, $pool fonts, $base or $pool of them replaced ($scratch/one.pdf, $scratch/all.pdf)"

if [ "$callgrind" = 1 ]; then
  # An untimed run first, so that a font list cache the tool keeps is there.
  rm -f "$scratch/out.pdf"
  "$tool" "$scratch/one.pdf" "$scratch/out.pdf" >/dev/null
  for kind in one all; do
    rm -f "$scratch/$kind-out.pdf"
    valgrind --tool=callgrind --callgrind-out-file="$scratch/$kind.callgrind" \
      "$tool" "$scratch/$kind.pdf" "$scratch/$kind-out.pdf" >/dev/null 2>"$scratch/$kind.valgrind" ||
      { echo "font_cost.sh: the repair of $kind.pdf failed under valgrind (see $scratch/$kind.valgrind)" >&2; exit 1; }
  done
  python3 - "$scratch/one.callgrind" "$scratch/all.callgrind" "$fonts" <<'EOF'
import sys
def total(path):
    with open(path) as f:
        for line in f:
            if line.startswith("totals:") or line.startswith("summary:"):
                return int(line.split()[1])
    raise SystemExit("no totals in " + path)
one, every, n = total(sys.argv[1]), total(sys.argv[2]), int(sys.argv[3])
print("instructions  one %d  all %d  per replaced font %.1f k" % (one, every, (every - one) / n / 1000))
EOF
  if [ "$top" -gt 0 ]; then
    for kind in one all; do
      callgrind_annotate --inclusive=yes --threshold=100 "$scratch/$kind.callgrind" 2>/dev/null |
        sed -n 's/^ *\([0-9,]*\) ([^)]*) *\([^ ].*\)$/\1 \2/p' >"$scratch/$kind.inclusive"
    done
    python3 - "$scratch/one.inclusive" "$scratch/all.inclusive" "$fonts" "$top" <<'EOF'
import sys
def read(path):
    counts = {}
    with open(path) as f:
        for line in f:
            number, _, name = line.rstrip("\n").partition(" ")
            counts[name] = counts.get(name, 0) + int(number.replace(",", ""))
    return counts
one, every, n, top = read(sys.argv[1]), read(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
growth = sorted(((every[k] - one.get(k, 0), k) for k in every), reverse=True)[:top]
print("inclusive instructions per replaced font, largest growth first:")
for grew, name in growth:
    print("%9.1f k  %s" % (grew / n / 1000, name[:150]))
EOF
  fi
fi

if [ "$timing" = 1 ]; then
  hyperfine --style none --warmup 5 --runs "$runs" -N --export-json "$scratch/times.json" \
    --prepare "rm -f $scratch/out.pdf" \
    "$tool $scratch/one.pdf $scratch/out.pdf" "$tool $scratch/all.pdf $scratch/out.pdf" >/dev/null
  python3 - "$scratch/times.json" "$fonts" <<'EOF'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
n = int(sys.argv[2])
one, every = (r["median"] for r in results)
print("median wall  one %.3f ms  all %.3f ms  per replaced font %.1f us" % (one * 1e3, every * 1e3, (every - one) / n * 1e6))
# The cpu time moves less with the load of a shared machine than the wall time.
one, every = (r["user"] + r["system"] for r in results)
print("mean cpu     one %.3f ms  all %.3f ms  per replaced font %.1f us" % (one * 1e3, every * 1e3, (every - one) / n * 1e6))
EOF
fi

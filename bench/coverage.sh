#!/bin/sh
# Times the text coverage: the repair's dry run of the large file (10 000
# pages, 520 MB) with an observer that asks for the coverage of the replaced
# fonts (as the tool's report does) against the same dry run without one.
#
#   bench/coverage.sh [--build DIR] [--scratch DIR] [--runs N]
#     --build DIR     release build directory (default: build-bench in the repo)
#     --scratch DIR   where the input is made and kept (default:
#                     /tmp/kanafix-bench; a file already there is reused)
#     --runs N        timed rounds (default 10), after 1 warm-up round
#
# Each round runs both commands once, one after the other, in an order that
# turns each round, so that drifts of a loaded machine's speed hit them alike.
# Prints each command's median and spread and the ratio of the medians and
# the median of the ratios within a round. Goal: the dry run with coverage
# takes at most 3 times the one without.
# Needs hyperfine and python3.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build="$root/build-bench"
scratch=/tmp/kanafix-bench
runs=10
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --scratch) scratch=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    -h|--help) sed -n '2,19p' "$0"; exit 0 ;;
    *) echo "coverage.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

. "$here/common.sh"
need_tools coverage.sh 0
build_target "$build" kanafix_open_walk
walk="$build/kanafix_open_walk"
"$walk" --can-repair || { echo "coverage.sh: the harness was built without the front end" >&2; exit 1; }

mkdir -p "$scratch"
in="$scratch/large.pdf"
[ -s "$in" ] || python3 "$here/make_big_pdf.py" --quiet --preset large "$in"
"$walk" --repair --dry-run --coverage "$in"

dir="$scratch/rounds-coverage"
rm -rf "$dir"
mkdir -p "$dir"
order="with without"
i=0
while [ "$i" -le "$runs" ]; do
  set -- -N --runs 1 --style none
  for key in $order; do
    case $key in
      with) set -- "$@" -n with "$walk --repair --dry-run --coverage $in" ;;
      without) set -- "$@" -n without "$walk --repair --dry-run $in" ;;
    esac
  done
  hyperfine "$@" --export-json "$dir/round-$i.json" >/dev/null 2>&1
  [ "$i" = 0 ] && rm -f "$dir/round-0.json"  # the warm-up round
  order="${order#* } ${order%% *}"
  i=$((i + 1))
done

python3 - "$dir" <<'PY'
import glob, json, os, statistics, sys
times = {}
for path in sorted(glob.glob(os.path.join(sys.argv[1], "round-*.json"))):
    for r in json.load(open(path))["results"]:
        times.setdefault(r["command"], []).append(r["times"][0])
med = {n: statistics.median(t) for n, t in times.items()}
for n in ("with", "without"):
    t = times[n]
    print("%-8s median %7.3f s  (%.3f..%.3f, %d runs)" % (n, med[n], min(t), max(t), len(t)))
pairs = list(zip(times["with"], times["without"]))
print("with / without  %.2f  (median of the round ratios %.2f; goal at most 3)"
      % (med["with"] / med["without"], statistics.median(a / b for a, b in pairs)))
PY

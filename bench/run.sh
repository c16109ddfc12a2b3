#!/bin/sh
# Times a repair against the copy it starts with and against qpdf.
#
#   bench/run.sh [options]
#     --build DIR     release build directory (default: build-bench in the repo)
#     --scratch DIR   where the input files are made and kept (default:
#                     /tmp/kanafix-bench; files already there are reused)
#     --runs N        timed rounds per file (default 10), after 1 warm-up round
#     --only small|large|costs|forms|objstm|embed   one part instead of all six
#     --harness       time the harness instead of the tool: its whole repair
#                     (--repair) when the front end is built, else open+walk
#     --no-qpdf       leave qpdf out
#     --tool PATH     time this kanafix instead of building one (an older
#                     build, to compare)
#
# For each file (small: 1 000 pages, 50 MB; large: 10 000 pages, 520 MB) it
# runs rounds of hyperfine, one run of each command per round, so that the
# commands alternate and drifts of the machine's speed hit them alike; the
# order turns each round. Before every run the output is removed and an
# untimed copy of the input is made and removed again (see rounds below).
# It prints each command's median and spread, the ratios (of the medians, and
# the median of the ratios within a round), the time beyond the copy per page,
# and each command's peak memory from /usr/bin/time -v. For the large file the
# tool also repairs a fresh copy of the input in place, timed against the
# repair into a copy.
# The costs part times two more 1 000-page files that differ only in how many
# of their 200 pool fonts are Japanese (none or all), and gives the cost of
# replacing one font: the difference of the two repairs' times beyond the copy,
# over 200.
# The forms part times the large file against the same file with a form
# XObject of its own on every page (make_big_pdf.py --form-per-page): the
# repair then also looks through 10 000 forms for fonts. Goal: the file with
# forms costs at most twice the time of the one without.
#
# The embed part times the small file repaired with --embed against the same
# repair without it, in turns within each round, and gives the ratio (of the
# medians, and the median of the round ratios): embedding reads the text of
# every page that names a replaced font and subsets the faces. It needs the
# tool (the harness has no --embed).
#
# The objstm part times a 10 000-page file (fonts as in the large preset,
# 2 000-byte content streams) that qpdf has rewritten with object streams and
# a cross-reference stream: the repair then reads every page from object
# streams and appends its update as a cross-reference stream.
# Paths must not contain spaces (hyperfine runs the commands without a shell).
# Needs hyperfine, python3 (and qpdf unless --no-qpdf).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build="$root/build-bench"
scratch=/tmp/kanafix-bench
runs=10
only=""
harness=0
qpdf=1
given=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --scratch) scratch=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --harness) harness=1; shift ;;
    --no-qpdf) qpdf=0; shift ;;
    --tool) given=$2; shift 2 ;;
    -h|--help) sed -n '2,46p' "$0"; exit 0 ;;
    *) echo "run.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
case "$only" in
  ""|small|large|costs|forms|objstm|embed) ;;
  *) echo "run.sh: --only takes small, large, costs, forms, objstm or embed" >&2; exit 2 ;;
esac

. "$here/common.sh"
need_tools run.sh "$qpdf"

# A release build of its own: -O2, no sanitizers, no test suites.
tool=$given
mode=""
if [ -n "$tool" ]; then
  [ -x "$tool" ] || { echo "run.sh: $tool is not a program" >&2; exit 2; }
elif [ "$harness" = 0 ] && build_target "$build" kanafix_tool 2>/dev/null; then
  tool=$(find "$build" -type f -name kanafix -perm -u+x | head -n 1)
fi
if [ -n "$tool" ]; then
  label=kanafix
else
  # Without the tool: the harness, running the repair the tool runs when the
  # front end is there.
  build_target "$build" kanafix_open_walk
  tool="$build/kanafix_open_walk"
  if "$tool" --can-repair; then
    mode="--repair"
    label="repair"
  else
    label="open+walk"
  fi
fi
echo "timing: $label ($tool $mode)"

mkdir -p "$scratch"
make_input() {  # name generator-options...
  file="$scratch/$1.pdf"
  shift
  if [ ! -s "$file" ]; then
    python3 "$here/make_big_pdf.py" --quiet "$@" "$file"
  fi
}

# Peak resident memory of one run, in KiB.
peak() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'
}

# Runs the rounds for one input: one warm-up round, then $runs counted ones,
# each a hyperfine call running every command once, in an order that turns by
# one place each round (tool cp qpdf, cp qpdf tool, qpdf tool cp, ...).
# Every run is prepared alike: the output is removed, and a copy of the input
# is made and removed. On a virtual machine, memory a program frees may go
# back to the host, and the next program to fill that much memory (a 500 MB
# copy) then runs several times slower: without this step, whichever command
# followed qpdf was slowed down (cp as much as the tool). After it, every
# command finds the same freshly freed page cache.
# With in-place on, the tool also repairs a copy of the input in place; that
# copy is made afresh before every run of every command, in the place of the
# copy that is made and removed, and written out to the disk (sync) before
# the run starts: a copy just made is still being written back for seconds,
# and the in-place repair that reads it and replaces it took half as long
# again while that went on.
# Leaves one JSON file per counted round in $scratch/rounds-<name>/.
# The commands are given by key: tool, cp, qpdf on the input, "inplace",
# the tool on a fresh copy of the input in place, and "without", the tool on
# $scratch/$plain.pdf (the forms part's file without forms). A third
# argument of 1 (and no more) asks for the in-place run besides the usual ones.
rounds() {  # name with-qpdf [1 | keys...]
  name=$1
  with_qpdf=$2
  shift 2
  in="$scratch/$name.pdf"
  out="$scratch/$name.out.pdf"
  settle="$scratch/$name.settle.pdf"
  inplace="$scratch/$name.inplace.pdf"
  prepare="rm -f $out; cp $in $settle; rm -f $settle"
  dir="$scratch/rounds-$name"
  rm -rf "$dir"
  mkdir -p "$dir"
  order="tool cp"
  [ "$with_qpdf" = 1 ] && order="$order qpdf"
  if [ "$#" = 1 ]; then
    [ "$1" = 1 ] && order="$order inplace"
  elif [ $# -gt 0 ]; then
    order="$*"
  fi
  case " $order " in
    *" inplace "*) prepare="rm -f $out $inplace; cp $in $inplace; sync" ;;
  esac
  i=0
  while [ "$i" -le "$runs" ]; do
    json="$dir/round-$i.json"
    set -- -N --runs 1 --style none --prepare "sh -c '$prepare'"
    for key in $order; do
      case $key in
        tool) set -- "$@" -n "$label" "$tool $mode $in $out" ;;
        cp) set -- "$@" -n cp "cp $in $out" ;;
        qpdf) set -- "$@" -n qpdf "qpdf $in $out" ;;
        inplace) set -- "$@" -n "in place" "$tool $mode $inplace" ;;
        without) set -- "$@" -n without "$tool $mode $scratch/$plain.pdf $out" ;;
        embed) set -- "$@" -n embed "$tool $mode --embed $in $out" ;;
      esac
    done
    hyperfine "$@" --export-json "$json" >/dev/null 2>&1
    [ "$i" = 0 ] && rm -f "$json"  # the warm-up round
    first=${order%% *}
    order="${order#* } $first"
    i=$((i + 1))
  done
  rm -f "$out" "$inplace"
}

# Medians, spreads and ratios of the rounds of one input.
summarize() {  # name pages [goal: the most the ratio to cp may be]
  python3 - "$scratch/rounds-$1" "$2" "${3:-1.30}" <<'EOF'
import glob, json, os, statistics, sys
folder, pages, goal = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
times = {}
for path in sorted(glob.glob(os.path.join(folder, "round-*.json"))):
    for r in json.load(open(path))["results"]:
        times.setdefault(r["command"], []).append(r["times"][0])
# The tool is the command that is neither cp, qpdf nor the in-place repair;
# rounds list them in turns.
tool = next(n for n in times if n not in ("cp", "qpdf", "in place"))
cp = "cp"
order = [tool, cp] + [n for n in ("qpdf", "in place") if n in times]
med = {n: statistics.median(t) for n, t in times.items()}
for n in order:
    t = times[n]
    print("%-9s median %8.3f s  (%.3f..%.3f, %d runs)" % (n, med[n], min(t), max(t), len(t)))
pairs = list(zip(times[tool], times[cp]))
print("ratio to cp    %.2f  (median of the round ratios %.2f; goal at most %.2f)"
      % (med[tool] / med[cp], statistics.median(a / b for a, b in pairs), goal))
if "qpdf" in times:
    rounds = list(zip(times["qpdf"], times[tool]))
    print("qpdf / tool    %.1f  (median of the round ratios %.1f; goal at least 30)"
          % (med["qpdf"] / med[tool], statistics.median(a / b for a, b in rounds)))
    # A repair starts with a copy of the file, so qpdf / cp bounds qpdf / tool.
    print("qpdf / cp      %.1f  (the most a tool that copies the file can reach)"
          % (med["qpdf"] / med[cp]))
if "in place" in times:
    rounds = list(zip(times["in place"], times[tool]))
    print("in place / into a copy  %.2f  (median of the round ratios %.2f; goal at most 1)"
          % (med["in place"] / med[tool], statistics.median(a / b for a, b in rounds)))
beyond = med[tool] - med[cp]
print("beyond copy    %.3f s, %.1f us a page" % (beyond, beyond / pages * 1e6))
with open(os.path.join(folder, "beyond"), "w") as f:
    f.write("%.6f\n" % beyond)
EOF
}

bench_file() {  # preset pages goal [in-place]
  name=$1
  make_input "$name" --preset "$name"
  echo
  echo "== $name: $(wc -c <"$scratch/$name.pdf") bytes, $2 pages"
  rounds "$name" "$qpdf" "${4:-0}"
  summarize "$name" "$2" "$3"
  in="$scratch/$name.pdf"
  out="$scratch/$name.out.pdf"
  rm -f "$out"; echo "peak memory: $label $(peak $tool $mode "$in" "$out") KiB (goal at most 65536)"
  rm -f "$out"; echo "peak memory: cp $(peak cp "$in" "$out") KiB"
  if [ "$qpdf" = 1 ]; then
    rm -f "$out"; echo "peak memory: qpdf $(peak qpdf "$in" "$out") KiB"
  fi
  rm -f "$out"
}

# The cost of one replaced font: two files alike but for the share of
# Japanese fonts in their pool of 200.
bench_costs() {
  echo
  echo "== costs: 1 000 pages, 200 pool fonts, none or all of them Japanese"
  for share in 0 1; do
    make_input "fonts-$share" --preset small --japanese-fraction "$share"
    rounds "fonts-$share" 0
    echo "-- Japanese share $share"
    summarize "fonts-$share" 1000
  done
  python3 - "$scratch/rounds-fonts-0/beyond" "$scratch/rounds-fonts-1/beyond" <<'EOF'
import sys
none, every = (float(open(p).read()) for p in sys.argv[1:])
print("per replaced font  %.1f us  ((%.3f - %.3f) s / 200 fonts)" % ((every - none) / 200 * 1e6, every, none))
EOF
}

# The large file without and with a form on every page. The two repairs
# and a copy of the file with forms run in turns within each round, so that
# the machine's drifts hit them alike.
bench_forms() {
  echo
  echo "== forms: 10 000 pages without and with a form XObject on every page"
  make_input large --preset large
  make_input large-forms --preset large --form-per-page
  plain=large
  rounds large-forms 0 without tool cp
  dir="$scratch/rounds-large-forms"
  python3 - "$dir" <<'EOF'
import glob, json, os, statistics, sys
times = {}
for path in sorted(glob.glob(os.path.join(sys.argv[1], "round-*.json"))):
    for r in json.load(open(path))["results"]:
        times.setdefault(r["command"], []).append(r["times"][0])
with_forms = next(n for n in times if n not in ("cp", "without"))
times["with"] = times.pop(with_forms)
med = {n: statistics.median(t) for n, t in times.items()}
for n in ("without", "with", "cp"):
    print("%-8s median %8.3f s  (%.3f..%.3f, %d runs)" % (n, med[n], min(times[n]), max(times[n]), len(times[n])))
print("with forms / without  %.2f  (median of the round ratios %.2f; goal at most 2)"
      % (med["with"] / med["without"], statistics.median(a / b for a, b in zip(times["with"], times["without"]))))
print("with forms / cp       %.2f" % (med["with"] / med["cp"]))
print("without / cp          %.2f" % (med["without"] / med["cp"]))
EOF
}

# The 10 000-page file with object streams and a cross-reference stream.
bench_objstm() {
  name=objstm
  if [ ! -s "$scratch/$name.pdf" ]; then
    python3 "$here/make_big_pdf.py" --quiet --pages 10000 --content-bytes 2000 "$scratch/$name.classic.pdf"
    qpdf --object-streams=generate "$scratch/$name.classic.pdf" "$scratch/$name.pdf"
    rm -f "$scratch/$name.classic.pdf"
  fi
  echo
  echo "== $name: $(wc -c <"$scratch/$name.pdf") bytes, 10000 pages, object streams and a cross-reference stream"
  rounds "$name" "$qpdf"
  summarize "$name" 10000
  in="$scratch/$name.pdf"
  out="$scratch/$name.out.pdf"
  rm -f "$out"; echo "peak memory: $label $(peak $tool $mode "$in" "$out") KiB"
  rm -f "$out"
}

# The small file repaired with and without --embed.
bench_embed() {
  echo
  if [ "$label" != kanafix ]; then
    echo "== embed: skipped (needs the kanafix tool; timing $label)"
    return
  fi
  name=small
  make_input "$name" --preset "$name"
  echo "== embed: $(wc -c <"$scratch/$name.pdf") bytes, 1000 pages, with and without --embed"
  rounds "$name" 0 tool embed cp
  python3 - "$scratch/rounds-$name" <<'EOF'
import glob, json, os, statistics, sys
times = {}
for path in sorted(glob.glob(os.path.join(sys.argv[1], "round-*.json"))):
    for r in json.load(open(path))["results"]:
        times.setdefault(r["command"], []).append(r["times"][0])
plain = next(n for n in times if n not in ("cp", "embed"))
times["without"] = times.pop(plain)
med = {n: statistics.median(t) for n, t in times.items()}
for n in ("without", "embed", "cp"):
    print("%-8s median %8.3f s  (%.3f..%.3f, %d runs)" % (n, med[n], min(times[n]), max(times[n]), len(times[n])))
print("embed / without  %.2f  (median of the round ratios %.2f)"
      % (med["embed"] / med["without"], statistics.median(a / b for a, b in zip(times["embed"], times["without"]))))
EOF
  in="$scratch/$name.pdf"
  out="$scratch/$name.out.pdf"
  rm -f "$out"; echo "fonts embedded: $("$tool" --embed "$in" "$out" | grep -c ' embedded: [0-9]')"
  rm -f "$out"; echo "peak memory: embed $(peak $tool --embed "$in" "$out") KiB"
  rm -f "$out"
}

if [ -z "$only" ] || [ "$only" = small ]; then bench_file small 1000 1.30; fi
if [ -z "$only" ] || [ "$only" = large ]; then bench_file large 10000 1.20 1; fi
if [ -z "$only" ] || [ "$only" = costs ]; then bench_costs; fi
if [ -z "$only" ] || [ "$only" = forms ]; then bench_forms; fi
if [ -z "$only" ] || [ "$only" = objstm ]; then bench_objstm; fi
if [ -z "$only" ] || [ "$only" = embed ]; then bench_embed; fi
echo
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) (2 shared cores: re-run when it is low)"

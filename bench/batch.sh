#!/bin/sh
# Times the tool on many small files and on one small file.
#
#   bench/batch.sh [options]
#     --build DIR     release build directory (default: build-bench in the repo)
#     --tool FILE     time this kanafix instead of building one (e.g. an
#                     older build, to compare)
#     --scratch DIR   where the files are made (default: /tmp/kanafix-batch)
#     --files N       files in the batch (default 2000)
#     --runs N        timed runs of each batch command (default 5)
#     --one-runs N    timed runs of each one-file command (default 100)
#     --no-qpdf       leave the qpdf loop out
#     --no-breakdown  leave the one-file breakdown out
#
# The batch: N copies of one small file (2 pages, 4 Japanese fonts to
# replace, about 4 KB), repaired into an empty folder with -j 2 and with
# -j 1, against cp of the same files into a folder and a shell loop of
# `qpdf in out` over them. Each batch command runs --runs times in hyperfine,
# its output folder emptied before each run; the script prints each
# command's median, files per second, its mean cpu time (user and system, of
# the tool and its workers: what a loaded machine changes least), and the
# peak memory of the -j 2 run.
# One file: `kanafix in out` and `kanafix --dry-run in` on the same small
# file, and `kanafix --version` (start-up alone), median and mean wall time
# and mean cpu time. Then where a run's time goes, in counts a loaded machine
# does not change: page faults, system calls (perf stat, 20 runs, with
# /bin/true as the floor of any process), instructions (callgrind) and the
# relocations the dynamic loader makes at start (LD_DEBUG=statistics); the
# mean task-clock beside them does move with the load. A count perf or
# valgrind cannot take is shown as "-".
# Needs hyperfine and python3 (and qpdf unless --no-qpdf).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build="$root/build-bench"
scratch=/tmp/kanafix-batch
files=2000
runs=5
one_runs=100
qpdf=1
breakdown=1
tool=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --tool) tool=$2; shift 2 ;;
    --scratch) scratch=$2; shift 2 ;;
    --files) files=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --one-runs) one_runs=$2; shift 2 ;;
    --no-qpdf) qpdf=0; shift ;;
    --no-breakdown) breakdown=0; shift ;;
    -h|--help) sed -n '2,31p' "$0"; exit 0 ;;
    *) echo "batch.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

. "$here/common.sh"
need_tools batch.sh "$qpdf"

if [ -z "$tool" ]; then
  build_target "$build" kanafix_tool
  tool=$(find "$build" -type f -name kanafix -perm -u+x | head -n 1)
  [ -n "$tool" ] || { echo "batch.sh: the tool was not built in $build" >&2; exit 1; }
fi

# The inputs: one file, copied N times (made again when N changes).
mkdir -p "$scratch"
one="$scratch/one.pdf"
if [ ! -s "$one" ]; then
  python3 "$here/make_big_pdf.py" --quiet --pages 2 --fonts-per-page 4 --font-pool 4 \
    --japanese-fraction 1 --content-bytes 1300 "$one"
fi
in="$scratch/in"
if [ "$(find "$in" -name '*.pdf' 2>/dev/null | wc -l)" != "$files" ]; then
  rm -rf "$in"
  mkdir -p "$in"
  i=0
  while [ "$i" -lt "$files" ]; do
    cp "$one" "$in/f$i.pdf"
    i=$((i + 1))
  done
fi
out="$scratch/out"
echo "tool: $tool"
# What the loader maps and relocates before main: the start-up of one file.
echo "shared objects at start: $(ldd "$tool" 2>/dev/null | grep -c '=>')"
echo "input: $(wc -c <"$one") bytes a file, $files files"

json="$scratch/batch.json"
set -- --runs "$runs" --warmup 1 --style none --prepare "rm -rf $out && mkdir $out" \
  -n "kanafix -j 2" "$tool -j 2 -o $out $in/*.pdf" \
  -n "kanafix -j 1" "$tool -j 1 -o $out $in/*.pdf" \
  -n cp "cp $in/*.pdf $out/"
if [ "$qpdf" = 1 ]; then
  set -- "$@" -n "qpdf loop" "for f in $in/*.pdf; do qpdf \$f $out/\${f##*/}; done"
fi
hyperfine "$@" --export-json "$json" >/dev/null 2>&1

onejson="$scratch/one.json"
hyperfine -N --runs "$one_runs" --warmup 5 --style none --prepare "rm -f $scratch/one.out.pdf" \
  -n "kanafix in out" "$tool $one $scratch/one.out.pdf" \
  -n "kanafix --dry-run" "$tool --dry-run $one" \
  -n "kanafix --version" "$tool --version" \
  --export-json "$onejson" >/dev/null 2>&1

python3 - "$json" "$onejson" "$files" <<'EOF'
import json, statistics, sys
batch, one, files = json.load(open(sys.argv[1]))["results"], json.load(open(sys.argv[2]))["results"], int(sys.argv[3])
goals = {"kanafix -j 2": 2.0, "kanafix -j 1": 3.0}
print()
print("== batch of %d files" % files)
for r in batch:
    med = statistics.median(r["times"])
    goal = "  (goal at most %.1f s)" % goals[r["command"]] if r["command"] in goals else ""
    print("%-13s median %7.3f s  (%.3f..%.3f, %d runs)  %8.0f files/s  cpu %.3f s%s"
          % (r["command"], med, min(r["times"]), max(r["times"]), len(r["times"]), files / med,
             r["user"] + r["system"], goal))
meds = {r["command"]: statistics.median(r["times"]) for r in batch}
for name in ("kanafix -j 2", "kanafix -j 1"):
    line = "%s: %.1f times cp" % (name, meds[name] / meds["cp"])
    if "qpdf loop" in meds:
        line += ", %.1f times faster than the qpdf loop" % (meds["qpdf loop"] / meds[name])
    print(line)
goals = {"kanafix in out": 4.0, "kanafix --dry-run": 3.0}
print()
print("== one file")
for r in one:
    med = statistics.median(r["times"]) * 1e3
    goal = "  (goal at most %.0f ms)" % goals[r["command"]] if r["command"] in goals else ""
    print("%-18s median %6.2f ms  mean %6.2f ms  (%.2f..%.2f, %d runs)  cpu %.2f ms%s"
          % (r["command"], med, r["mean"] * 1e3, min(r["times"]) * 1e3, max(r["times"]) * 1e3,
             len(r["times"]), (r["user"] + r["system"]) * 1e3, goal))
EOF

if [ "$breakdown" = 1 ]; then
  echo
  echo "== one file, where the time goes (all but task-clock are counts the load does not move)"
  printf '%-18s %9s %9s %13s %15s %s\n' "" "faults" "syscalls" "task-clock" "instructions" "relocations at start (relative)"
  while IFS='|' read -r name args; do
    set -f
    # shellcheck disable=SC2086
    set -- $args
    set +f
    faults=- calls=- clock=- instr=- loader=-
    if command -v perf >/dev/null 2>&1; then
      stats=$(perf stat -r 20 -x, -e task-clock,page-faults,raw_syscalls:sys_enter \
        --pre "rm -f $scratch/one.out.pdf" "$@" 2>&1 >/dev/null) || stats=""
      clock=$(echo "$stats" | awk -F, '$3 == "task-clock" && $1 != "" {printf "%.2f ms", $1}')
      faults=$(echo "$stats" | awk -F, '$3 == "page-faults" {print $1}')
      calls=$(echo "$stats" | awk -F, '$3 == "raw_syscalls:sys_enter" {print $1}')
    fi
    if [ "$name" != "/bin/true" ] && command -v valgrind >/dev/null 2>&1; then
      rm -f "$scratch/one.out.pdf"
      instr=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
        awk '/Collected :/ {print $NF}')
    fi
    if [ "$name" != "/bin/true" ]; then
      rm -f "$scratch/one.out.pdf"
      loader=$(LD_DEBUG=statistics "$@" 2>&1 >/dev/null | awk '
        /number of relocations:/ && !/final/ && all == "" {all = $NF}
        /number of relative relocations:/ && relative == "" {relative = $NF}
        END {if (all != "") printf "%s (%s)", all, relative}')
    fi
    printf '%-18s %9s %9s %13s %15s %s\n' "$name" "${faults:--}" "${calls:--}" "${clock:--}" "${instr:--}" "${loader:--}"
  done <<LIST
kanafix in out|$tool $one $scratch/one.out.pdf
kanafix --dry-run|$tool --dry-run $one
kanafix --version|$tool --version
/bin/true|/bin/true
LIST
  rm -f "$scratch/one.out.pdf"
fi

rm -rf "$out" && mkdir "$out"
peak=$(/usr/bin/time -v "$tool" -j 2 -o "$out" "$in"/*.pdf 2>&1 >/dev/null |
  awk -F': ' '/Maximum resident set size/ {print $2}')
echo "peak memory of one process of kanafix -j 2 (the largest): $peak KiB"
rm -rf "$out"
echo
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) (2 shared cores: re-run when it is low)"

#!/usr/bin/env bash
# End-to-end benchmark: times the floor and the batch runs of dcs-corvane-cli on a synthetic plant.
#
# Usage: scripts/benchmark.sh [--profile large|small] [--regenerate] [--seed N] [--rounds N] [--pin]
#   The plant is generated once into build/bench-plant (build/bench-plant-small for the small profile)
#   and reused; --regenerate writes it again. The programs are built with Release flags into
#   $CORVANE_BENCH_BUILD (default build-release) when they are missing or out of date.
#   Every run gets its folders on the command line, so the settings file plays no part.
#   CORVANE_WORKERS=N sets the number of worker threads of both steps of dcs-corvane-cli (default: all
#   cores); the script times step 1, step 2 and the pipeline with 1, 2, 4 and all cores' workers. With
#   --pin (and taskset) each run with N workers is held to N cores (cores 0..N-1), as on a machine of N
#   cores. Every step-2 run reads the same step-1 output, and every output is compared with that of
#   one worker: the run stops when any byte differs.
#   Every round runs all commands one after the other, so that a machine that speeds up or slows
#   down meanwhile touches them alike; each figure is that of the round with the median wall time
#   (3 rounds by default), and the pipeline-to-floor ratio of every round is printed too.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

profile=large
regenerate=0
seed=1
rounds=3
pin=0
while [ $# -gt 0 ]; do
  case "$1" in
    --profile) profile="$2"; shift 2 ;;
    --regenerate) regenerate=1; shift ;;
    --seed) seed="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --pin) pin=1; shift ;;
    *) echo "usage: $0 [--profile large|small] [--regenerate] [--seed N] [--rounds N] [--pin]" >&2; exit 64 ;;
  esac
done

build="${CORVANE_BENCH_BUILD:-$here/build-release}"
plant="$here/build/bench-plant"
[ "$profile" = large ] || plant="$here/build/bench-plant-$profile"
work="$(mktemp -d "${TMPDIR:-/tmp}/corvane-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

if [ "$regenerate" = 1 ] || [ ! -d "$plant/svg" ]; then
  rm -rf "$plant"
  python3 "$here/bench/generate_plant.py" --profile "$profile" --seed "$seed" --out "$plant"
fi

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_BUILD_GUI=OFF \
    -DCORVANE_BUILD_BENCH=ON >/dev/null
fi
ninja -C "$build" -j"${CORVANE_BENCH_JOBS:-2}" dcs-corvane-cli plant_floor >/dev/null

cli="$build/bin/dcs-corvane-cli"
drawings=$(find "$plant/svg" -maxdepth 1 -type f -iname '*.svg' | wc -l)
cores=$(nproc)
common_step2=(--sama-dir "$plant/project/sama" --prefix DCS05 --pinyin)

# Runs one timed command; its figures land in $work/NAME.time, its output in $work/NAME.out.
timed() {
  local name="$1"
  shift
  if ! /usr/bin/time -v -o "$work/$name.time" "$@" >"$work/$name.out" 2>&1; then
    # A run with failed files still counts (exit 1); anything else stops the benchmark.
    local status
    status=$(awk -F': ' '/Exit status/ {print $2}' "$work/$name.time")
    if [ "$status" != 1 ]; then
      echo "$name failed (exit $status):" >&2
      tail -5 "$work/$name.out" >&2
      exit 1
    fi
  fi
}

# The worker counts timed: 1, 2, 4 and all cores (each once).
counts=()
for n in 1 2 4 "$cores"; do
  if [ "$n" -le "$cores" ] && [[ ! " ${counts[*]} " =~ " $n " ]]; then counts+=("$n"); fi
done
[ "$pin" = 1 ] && ! command -v taskset >/dev/null && { echo "--pin needs taskset" >&2; exit 1; }
# The command prefix of a run with N workers (held to N cores with --pin), in run_with.
workers() {
  run_with=(env CORVANE_WORKERS="$1")
  if [ "$pin" = 1 ] && [ "$1" -lt "$cores" ]; then run_with+=(taskset -c "0-$(($1 - 1))"); fi
}
# Whether the final folders below two run folders (and their reports, times aside) hold the same bytes.
same_outputs() {
  diff -r -q "$1/final" "$2/final" >/dev/null &&
    diff -q <(sed -E 's/"(finished_at|seconds)":"[^"]*"//g; s#'"$1"'#RUN#g' "$1/final-report/report.json") \
      <(sed -E 's/"(finished_at|seconds)":"[^"]*"//g; s#'"$2"'#RUN#g' "$2/final-report/report.json") >/dev/null
}

echo "plant: $plant ($drawings displays, $(du -sh "$plant" | cut -f1)); $cores cores; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq 1 "$rounds"); do
  rm -rf "$work"/floor "$work"/mid* "$work"/run* "$work"/final* "$work"/pmid* "$work"/pfinal* "$work"/*-report
  timed "floor.$round" "$build/bin/plant_floor" --svg-dir "$plant/svg" --read-dir "$plant/project" \
    --out-dir "$work/floor"
  for n in "${counts[@]}"; do
    workers "$n"
    timed "step1_w$n.$round" "${run_with[@]}" "$cli" step1 --svg-dir "$plant/svg" --gbp-dir "$plant/project" \
      --out-dir "$work/mid$n" --jump-prefix /plant/
    [ "$n" = 1 ] || diff -r -q "$work/mid1" "$work/mid$n" >/dev/null || { echo "step 1 with $n workers differs" >&2; exit 1; }
  done
  for n in "${counts[@]}"; do
    workers "$n"
    timed "step2_w$n.$round" "${run_with[@]}" "$cli" step2 --raw-dir "$work/mid1" --out-dir "$work/run$n/final" \
      "${common_step2[@]}"
    [ "$n" = 1 ] || same_outputs "$work/run1" "$work/run$n" || { echo "step 2 with $n workers differs" >&2; exit 1; }
  done
  for n in "${counts[@]}"; do
    [ "$n" = "$cores" ] && continue  # the all-core pipeline is timed below, beside its run without reports
    rm -rf "$work"/pmid "$work"/pfinal "$work"/pmid-report "$work"/pfinal-report
    workers "$n"
    timed "pipeline_w$n.$round" "${run_with[@]}" "$cli" pipeline --svg-dir "$plant/svg" --gbp-dir "$plant/project" \
      --mid-dir "$work/pmid" --jump-prefix /plant/ --out-dir "$work/pfinal" "${common_step2[@]}"
  done
  # The pipeline with its run reports (the default) and without, back to back, in alternating order,
  # so that the cost of the reports is measured under the same load.
  with_report() {
    rm -rf "$work"/pmid "$work"/pfinal "$work"/pmid-report "$work"/pfinal-report
    timed "pipeline.$round" "$cli" pipeline --svg-dir "$plant/svg" --gbp-dir "$plant/project" --mid-dir "$work/pmid" \
      --jump-prefix /plant/ --out-dir "$work/pfinal" "${common_step2[@]}"
  }
  without_report() {
    rm -rf "$work"/pmid "$work"/pfinal
    timed "pipeline_no_report.$round" "$cli" pipeline --svg-dir "$plant/svg" --gbp-dir "$plant/project" \
      --mid-dir "$work/pmid" --jump-prefix /plant/ --out-dir "$work/pfinal" "${common_step2[@]}" --no-report
  }
  if [ $((round % 2)) = 1 ]; then with_report; without_report; else without_report; with_report; fi
done

# Seconds of the wall clock from "h:mm:ss" or "m:ss.ss".
wall() { awk -F': ' '/Elapsed \(wall clock\)/ {n=split($2,p,":"); s=0; for(i=1;i<=n;i++) s=s*60+p[i]; print s}' "$1"; }
cpu() { awk -F': ' '/User time/ {u=$2} /System time/ {s=$2} END {print u+s}' "$1"; }
rss() { awk -F': ' '/Maximum resident set size/ {printf "%.0f", $2/1024}' "$1"; }

# The figures file of the round with the median wall time of one run.
median_round() {
  local name="$1" round
  for round in $(seq 1 "$rounds"); do
    echo "$(wall "$work/$name.$round.time") $work/$name.$round.time"
  done | sort -n | awk -v n="$rounds" 'NR == int((n + 1) / 2) {print $2}'
}

floor_wall=$(wall "$(median_round floor)")
floor_cpu=$(cpu "$(median_round floor)")
names=(floor)
for step in step1 step2 pipeline; do
  for n in "${counts[@]}"; do
    if [ "$step" = pipeline ] && [ "$n" = "$cores" ]; then names+=(pipeline); else names+=("${step}_w$n"); fi
  done
done
names+=(pipeline_no_report)
printf '\n%-22s %8s %8s %8s %8s %11s %9s\n' run wall_s x_floor cpu_s x_floor drawings/s peak_MB
for name in "${names[@]}"; do
  t="$(median_round "$name")"
  awk -v n="$name" -v w="$(wall "$t")" -v c="$(cpu "$t")" -v fw="$floor_wall" -v fc="$floor_cpu" \
    -v d="$drawings" -v m="$(rss "$t")" \
    'BEGIN {printf "%-22s %8.2f %8.2f %8.2f %8.2f %11.1f %9d\n", n, w, w/fw, c, c/fc, d/w, m}'
done
echo
for step in step1 step2; do
  for n in "${counts[@]}"; do
    [ "$n" = 1 ] && continue
    awk -v s="$step" -v a="$(wall "$(median_round "${step}_w1")")" -v b="$(wall "$(median_round "${step}_w$n")")" \
      -v n="$n" 'BEGIN {printf "%s speed-up, %d workers over 1: %.2fx (wall clock)\n", s, n, a/b}'
  done
done
echo "pinned to as many cores as workers: $([ "$pin" = 1 ] && echo yes || echo no); outputs of every worker count: the same bytes"
printf 'pipeline / floor in each round:'
for round in $(seq 1 "$rounds"); do
  awk -v p="$(wall "$work/pipeline.$round.time")" -v f="$(wall "$work/floor.$round.time")" 'BEGIN {printf " %.2f", p/f}'
done
printf '\npipeline with / without run reports in each round (wall clock):'
for round in $(seq 1 "$rounds"); do
  awk -v a="$(wall "$work/pipeline.$round.time")" -v b="$(wall "$work/pipeline_no_report.$round.time")" \
    'BEGIN {printf " %.3f", a/b}'
done
printf '\npipeline with / without run reports in each round (CPU):'
for round in $(seq 1 "$rounds"); do
  awk -v a="$(cpu "$work/pipeline.$round.time")" -v b="$(cpu "$work/pipeline_no_report.$round.time")" \
    'BEGIN {printf " %.3f", a/b}'
done
printf '\npeak memory of the pipeline over all rounds: %s MB\n' \
  "$(for round in $(seq 1 "$rounds"); do rss "$work/pipeline.$round.time"; echo; done | sort -n | tail -1)"
echo "floor: one thread reads every native and library file once and loads and writes every display."
echo "x_floor: ratio to the floor of the median round; cpu_s: user + system seconds (other load on the machine shows in wall_s)."

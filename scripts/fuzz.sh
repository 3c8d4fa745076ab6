#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan+UBSan) into build-fuzz and runs each from the committed
# seeds (fuzz/corpus/<target>) and every past finding (fuzz/findings/<target>).
#
# Usage: scripts/fuzz.sh [--smoke] [--seconds N] [--jobs J] [--refresh-seeds] [--no-build] [target ...]
#   --seconds N      time per target (default 60)
#   --jobs J         targets run at once (default 1)
#   --smoke          the CI run: 20 s per target, two at a time, a fresh working corpus, stop at the first finding
#   --refresh-seeds  collect seeds from the synthetic plant, the demo plant and the fixtures, and minimise them
#                    with the committed ones into fuzz/corpus/<target> (commit the result)
#   --no-build       run the targets already built (a long campaign runs from a copy: CORVANE_FUZZ_BUILD=DIR)
# CORVANE_FUZZ_RSS_MB bounds the memory of each target (default 2560; lower it when many run at once).
# Prints per target executions, coverage (cov, ft), corpus growth and findings. Findings (crash-*, leak-*,
# timeout-*, oom-*) are kept in build-fuzz/findings/<target>/; once fixed, move each to fuzz/findings/<target>/
# so that every later run replays it. Exit status 1 when any target found something.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
seconds=60
jobs=1
smoke=0
refresh=0
build_first=1
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --smoke) smoke=1; seconds=20; jobs=2 ;;
    --seconds) seconds="$2"; shift ;;
    --jobs) jobs="$2"; shift ;;
    --refresh-seeds) refresh=1 ;;
    --no-build) build_first=0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 64 ;;
    *) targets+=("$1") ;;
  esac
  shift
done
all_targets=(svg_load_write_fuzz native_text_fuzz sama_sheet_fuzz tag_rules_fuzz convert_single_fuzz
  process_svg_fuzz translate_drawing_fuzz inject_drawing_fuzz correction_table_fuzz preview_report_fuzz)
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")
build="$(realpath -m "${CORVANE_FUZZ_BUILD:-$here/build-fuzz}")"

# Installs clang and libFuzzer where missing and builds lean: only the libraries and the fuzz targets,
# -O1 with line tables, in batches.
build_targets() {
  "$here/scripts/install_deps.sh"
  # clang and its libFuzzer runtime (with --no-install-recommends the runtime is a separate package).
  if ! command -v clang++ >/dev/null || ! dpkg -s libclang-rt-14-dev >/dev/null 2>&1; then
    local sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends clang libclang-rt-14-dev
  fi
  cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_UNITY_BUILD=ON \
    -DCORVANE_FUZZ=ON -DCORVANE_BUILD_GUI=OFF -DCORVANE_BUILD_BENCH=OFF >/dev/null
  if [ "$refresh" -eq 1 ]; then
    ninja -C "$build" -j2 "${targets[@]}" dcs-corvane-cli
  else
    ninja -C "$build" -j2 "${targets[@]}"
  fi
}
[ "$build_first" -eq 1 ] && build_targets

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

if [ "$refresh" -eq 1 ]; then
  "$here/fuzz/collect_corpus.sh" "$build/seeds" "$build/bin/dcs-corvane-cli" "$build/fuzz-plant"
  for target in "${targets[@]}"; do
    committed="$here/fuzz/corpus/$target"
    merged="$build/merged/$target"
    rm -rf "$merged"
    mkdir -p "$merged" "$committed"
    # -merge=1 keeps the smallest set of inputs that together reach every feature of all of them.
    "$build/bin/$target" -merge=1 -timeout=25 -rss_limit_mb=2560 "$merged" "$committed" "$build/seeds/$target" \
      >"$build/merged/$target.log" 2>&1
    rm -rf "$committed"
    mv "$merged" "$committed"
    echo "$target: $(find "$committed" -type f | wc -l) seeds, $(du -sk "$committed" | cut -f1) KB"
  done
  exit 0
fi

# Number of findings in a folder (libFuzzer's slow-unit notes there are no findings).
count_findings() {
  find "$1" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l
}

# Runs one target for the given time; writes its summary line to $build/summary/<target>.
run_target() {
  local target="$1" corpus findings log start left runs=0 executions=0 ran stats
  findings="$build/findings/$target"
  log="$build/logs/$target.log"
  if [ "$smoke" -eq 1 ]; then
    corpus="$(mktemp -d)"
  else
    corpus="$build/corpus/$target"
  fi
  mkdir -p "$corpus" "$findings" "$build/logs"
  local inputs=("$corpus")
  for dir in "$here/fuzz/corpus/$target" "$here/fuzz/findings/$target"; do
    [ -d "$dir" ] && [ -n "$(ls -A "$dir")" ] && inputs+=("$dir")
  done
  local corpus_before found_before
  corpus_before=$(find "${inputs[@]}" -type f | wc -l)
  found_before=$(count_findings "$findings")
  left=$seconds
  : >"$log"
  # libFuzzer stops at the first finding; outside the smoke run it starts again for the rest of the time
  # (at most 20 times).
  while [ "$left" -gt 0 ] && [ "$runs" -lt 20 ]; do
    start=$(date +%s)
    "$build/bin/$target" "${inputs[@]}" -max_total_time="$left" -timeout=25 -rss_limit_mb="${CORVANE_FUZZ_RSS_MB:-2560}" \
      -print_final_stats=1 -artifact_prefix="$findings/" >>"$log" 2>&1 || true
    runs=$((runs + 1))
    ran=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
    executions=$((executions + ${ran:-0}))
    left=$((left - ($(date +%s) - start)))
    [ "$smoke" -eq 1 ] && break
    [ "$(count_findings "$findings")" -gt "$found_before" ] || break
  done
  # The status lines hold coverage (cov: edges, ft: features) and the corpus size (corp: inputs): the
  # first line after the seeds are loaded (INITED) and the last one.
  local first last
  first=$(grep -E '^#[0-9]+.*INITED.*cov: ' "$log" | head -n1 | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' || true)
  last=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -n1 | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' || true)
  local found=$(($(count_findings "$findings") - found_before))
  printf '%-24s executions %10d  seeds %4d  start %-30s  end %-30s  findings %d\n' "$target" "$executions" \
    "$corpus_before" "${first:-?}" "${last:-?}" "$found" >"$build/summary/$target"
  if [ "$found" -gt 0 ]; then
    grep -E 'ERROR|SUMMARY|invariant broken|Test unit written' "$log" | sed "s/^/  [$target] /" | head -n 12
  fi
  [ "$smoke" -eq 1 ] && rm -rf "$corpus"
  return 0
}

rm -rf "$build/summary"
mkdir -p "$build/summary"
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  run_target "$target" &
  running=$((running + 1))
done
wait

echo
echo "Fuzzing, ${seconds} s per target, ${jobs} at a time:"
total_findings=0
for target in "${targets[@]}"; do
  line="$(cat "$build/summary/$target")"
  echo "  $line"
  total_findings=$((total_findings + ${line##*findings }))
done
[ "$total_findings" -eq 0 ] || { echo "Findings are in $build/findings/ (logs in $build/logs/)"; exit 1; }

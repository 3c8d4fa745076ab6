#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan+UBSan) into build-fuzz and runs each from the seed corpus.
# Usage: scripts/fuzz.sh [seconds per target, default 60] [target ...]
# Prints executions and findings per target; findings (crash-*, leak-*, timeout-*, oom-*) are kept in
# build-fuzz/findings/<target>/. Exit status 1 when any target found something.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
seconds="${1:-60}"
shift || true
build="$here/build-fuzz"
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(svg_load_write_fuzz native_text_fuzz sama_sheet_fuzz tag_rules_fuzz
  convert_single_fuzz process_svg_fuzz)

"$here/scripts/install_deps.sh"
# clang and its libFuzzer runtime (with --no-install-recommends the runtime is a separate package).
if ! command -v clang++ >/dev/null || ! dpkg -s libclang-rt-14-dev >/dev/null 2>&1; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends clang libclang-rt-14-dev
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCORVANE_FUZZ=ON -DCORVANE_BUILD_GUI=OFF -DCORVANE_BUILD_BENCH=OFF >/dev/null
ninja -C "$build" -j2 "${targets[@]}" dcs-corvane-cli

"$here/fuzz/collect_corpus.sh" "$build/seeds" "$build/bin/dcs-corvane-cli"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

summary=()
total_findings=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  before=$(find "$findings" -type f | wc -l)
  executions=0
  left=$seconds
  runs=0
  # libFuzzer stops at the first finding; start it again for the rest of the time (at most 20 times).
  while [ "$left" -gt 0 ] && [ "$runs" -lt 20 ]; do
    log="$build/findings/$target.log"
    start=$(date +%s)
    "$build/bin/$target" "$corpus" "$build/seeds/$target" -max_total_time="$left" -timeout=25 \
      -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1 || true
    runs=$((runs + 1))
    ran=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
    executions=$((executions + ${ran:-0}))
    left=$((left - ($(date +%s) - start)))
    grep -qE '^(==[0-9]+== ?ERROR|SUMMARY: |.*deadly signal|.*invariant broken)' "$log" || break
    grep -E 'ERROR|SUMMARY|invariant broken|Test unit written' "$log" | sed "s/^/  [$target] /" | head -n 8
  done
  found=$(( $(find "$findings" -type f | wc -l) - before ))
  total_findings=$((total_findings + found))
  summary+=("$(printf '%-22s executions %10d   findings %d' "$target" "$executions" "$found")")
done

echo
echo "Fuzzing, ${seconds} s per target:"
printf '  %s\n' "${summary[@]}"
[ "$total_findings" -eq 0 ] || { echo "Findings are in $build/findings/"; exit 1; }

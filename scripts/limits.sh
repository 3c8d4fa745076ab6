#!/usr/bin/env bash
# Limits of the batch runs, run by hand: each case ends with its result or a clear failure line, peak
# memory stays bounded, and no partial or temporary file is left.
#
# Usage: scripts/limits.sh [--only elements|gigabyte|library|diskfull]...
#   elements  one display of 2 million elements (and its native file) through the full pipeline
#   gigabyte  one display of about 1 GB (background pictures embedded as base64) through the pipeline
#   library   20 displays against a SAMA library of 200,000 sheet files (step 1, then step 2)
#   diskfull  step 1 writing into a 64 MB tmpfs that the 2-million-element drawing does not fit
#             (needs root for the mount; otherwise a 64 MB file-size limit stands in for it)
# Plants are generated once into build/limits/ and reused (several GB; delete the folder to free them).
# The command-line tool is built with Release flags into $CORVANE_BENCH_BUILD (default build-release).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

cases=()
while [ $# -gt 0 ]; do
  case "$1" in
    --only) cases+=("$2"); shift 2 ;;
    *) echo "usage: $0 [--only elements|gigabyte|library|diskfull]..." >&2; exit 64 ;;
  esac
done
[ ${#cases[@]} -gt 0 ] || cases=(elements gigabyte library diskfull)

build="${CORVANE_BENCH_BUILD:-$here/build-release}"
plants="$here/build/limits"
work="$(mktemp -d "${TMPDIR:-/tmp}/corvane-limits.XXXXXX")"
mounted=""
cleanup() {
  [ -z "$mounted" ] || umount "$mounted" || true
  rm -rf "$work"
}
trap cleanup EXIT

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_BUILD_GUI=OFF >/dev/null
fi
ninja -C "$build" -j"${CORVANE_BENCH_JOBS:-2}" dcs-corvane-cli >/dev/null
cli="$build/bin/dcs-corvane-cli"

# A plant of the generator's profile, generated once.
plant_of() {
  local profile="$1"
  if [ ! -d "$plants/$profile/svg" ]; then
    rm -rf "${plants:?}/$profile"
    python3 "$here/bench/generate_plant.py" --profile "$profile" --out "$plants/$profile" >&2
  fi
  echo "$plants/$profile"
}

# Runs one command under /usr/bin/time -v and prints its figures, its last log lines and what it left.
measure() {
  local name="$1" out_dir="$2"
  shift 2
  local status=0
  /usr/bin/time -v -o "$work/$name.time" "$@" >"$work/$name.out" 2>"$work/$name.err" || status=$?
  local wall peak
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/$name.time")
  peak=$(awk -F': ' '/Maximum resident set size/ {printf "%.0f", $2 / 1024}' "$work/$name.time")
  echo "== $name: exit $status, wall $wall, peak ${peak} MB"
  grep -E '失败|错误|成功: |全部完成|完成！' "$work/$name.out" | tail -6 | cut -c1-220 || true
  local leftovers partial=0
  leftovers=$(find "$out_dir" -name '*.corvane-tmp-*' 2>/dev/null | wc -l)
  while IFS= read -r -d '' file; do
    tail -c 16 "$file" | grep -q 'svg>' || partial=$((partial + 1))
  done < <(find "$out_dir" -name '*.svg' -print0 2>/dev/null)
  echo "   outputs: $(find "$out_dir" -name '*.svg' 2>/dev/null | wc -l), cut-off outputs: $partial, temporary files left: $leftovers"
}

echo "$(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GB", $2 / 1048576}' /proc/meminfo) memory; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for case_name in "${cases[@]}"; do
  case "$case_name" in
    elements)
      plant=$(plant_of limits-2m)
      echo "-- display of 2 million elements: $(du -sh "$plant/svg" | cut -f1) SVG, $(du -sh --exclude=sama "$plant/project" | cut -f1) native"
      measure elements_pipeline "$work/elements" "$cli" pipeline --svg-dir "$plant/svg" --gbp-dir "$plant/project" \
        --mid-dir "$work/elements/mid" --sama-dir "$plant/project/sama" --out-dir "$work/elements/final" \
        --prefix DCS05. --no-pinyin
      rm -rf "$work/elements"
      ;;
    gigabyte)
      plant=$(plant_of small)
      mkdir -p "$plants/gigabyte/svg"
      big="$plants/gigabyte/svg/gigabyte.svg"
      first=$(find "$plant/svg" -name '*.svg' | sort | head -1)
      [ -f "$big" ] || python3 "$here/bench/embed_images.py" --in "$first" --out "$big" --megabytes 1024 >&2
      echo "-- display of $(du -sh "$big" | cut -f1)"
      measure gigabyte_pipeline "$work/gigabyte" "$cli" pipeline --svg-dir "$plants/gigabyte/svg" \
        --gbp-dir "$plant/project" --mid-dir "$work/gigabyte/mid" --sama-dir "$plant/project/sama" \
        --out-dir "$work/gigabyte/final" --prefix DCS05. --no-pinyin
      rm -rf "$work/gigabyte"
      ;;
    library)
      plant=$(plant_of limits-library)
      echo "-- SAMA library of $(find "$plant/project/sama" -type f | wc -l) files, $(du -sh "$plant/project/sama" | cut -f1)"
      measure library_step1 "$work/library/mid" "$cli" step1 --svg-dir "$plant/svg" --gbp-dir "$plant/project" \
        --out-dir "$work/library/mid"
      measure library_step2 "$work/library/final" "$cli" step2 --raw-dir "$work/library/mid" \
        --sama-dir "$plant/project/sama" --out-dir "$work/library/final" --prefix DCS05. --no-pinyin
      rm -rf "$work/library"
      ;;
    diskfull)
      plant=$(plant_of limits-2m)
      small=$(plant_of small)
      mkdir -p "$work/full/in" "$work/full/native" "$work/full/out"
      cp "$small"/svg/*.svg "$work/full/in/"
      # Under a name of its own: the small plant has a display of the same name.
      cp "$plant"/svg/bfw_000.svg "$work/full/in/huge_2m.svg"
      cp "$plant"/project/bfw_000.gbp "$work/full/native/huge_2m.gbp"
      if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=64m tmpfs "$work/full/out" 2>/dev/null; then
        mounted="$work/full/out"
        echo "-- step 1 into a 64 MB tmpfs: $(find "$work/full/in" -name '*.svg' | wc -l) displays, the largest $(du -sh "$work/full/in/huge_2m.svg" | cut -f1)"
        measure diskfull_step1 "$work/full/out" "$cli" step1 --svg-dir "$work/full/in" --gbp-dir "$work/full/native" \
          --out-dir "$work/full/out"
        echo "   tmpfs use after the run: $(df -h --output=used "$work/full/out" | tail -1 | tr -d ' ')"
        umount "$mounted"
        mounted=""
      else
        echo "-- step 1 under a 64 MB file-size limit (no tmpfs mount here)"
        # An ignored SIGXFSZ stays ignored across exec, so a write past the limit fails with EFBIG.
        measure diskfull_step1 "$work/full/out" bash -c 'trap "" XFSZ; exec prlimit --fsize=67108864 "$@"' _ \
          "$cli" step1 --svg-dir "$work/full/in" --gbp-dir "$work/full/native" --out-dir "$work/full/out"
      fi
      rm -rf "$work/full"
      ;;
    *) echo "unknown case: $case_name" >&2; exit 64 ;;
  esac
done

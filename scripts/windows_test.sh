#!/usr/bin/env bash
# Builds the Windows programs (scripts/windows_build.sh) and tests them under Wine: every GoogleTest
# program through ctest, then dcs-corvane-cli.exe's full pipeline over the demo plant in a folder with
# a Chinese name, whose intermediate and final SVGs must be those of the Linux build with every line
# feed written as carriage return and line feed; last the settings of a program folder that cannot be
# written and pasted quoted paths (scripts/windows_own_files_test.sh).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
build="${CORVANE_WIN_BUILD:-$here/build-win}"
export WINEPREFIX="$build/wine" WINEDEBUG=-all
# No Mono or Gecko installer prompts: the programs need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64

phase_start=$SECONDS
phase() { echo "windows_test: $1 ($((SECONDS - phase_start)) s)"; phase_start=$SECONDS; }

"$here/scripts/windows_build.sh"
phase "built"
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
  "$wine" wineboot --init >/dev/null 2>&1
  /usr/lib/wine/wineserver -w
  phase "Wine prefix created"
fi

ctest --test-dir "$build" --output-on-failure -j2
phase "GoogleTest programs passed under Wine"

source "$here/scripts/lib/compare_outputs.sh"
work="$build/pipeline-test"
plant="$work/演示电厂"
rm -rf "$work"
mkdir -p "$work"
cp -r "$here/examples/demo_plant" "$plant"
# The Linux tool gives the reference outputs.
linux_reference "$plant" "$work/linux"
# Windows paths of the plant: drive Z: is the Linux root under Wine.
win_plant="Z:${plant//\//\\}"
status=0
"$wine" "$build/bin/dcs-corvane-cli.exe" pipeline --svg-dir "$win_plant\\svg" --gbp-dir "$win_plant\\project" \
  --mid-dir "$win_plant\\1" --sama-dir "$win_plant\\project" --out-dir "$win_plant\\2" --jump-prefix= \
  --prefix DCS05. --pinyin >"$work/windows.log" || status=$?
if [[ $status -ne 0 ]]; then
  cat "$work/windows.log"
  echo "windows_test: dcs-corvane-cli.exe pipeline ended with status $status" >&2
  exit 1
fi

compare_outputs "$work/linux" "$plant" windows_test
count="$(ls "$plant/1" "$plant/2" | grep -c '\.svg$')"
phase "pipeline under Wine: $count SVGs equal to the Linux ones with CRLF line ends"

# The program folder that cannot be written and paths pasted in quotes, as an unprivileged user.
"$here/scripts/windows_own_files_test.sh"
phase "own files and pasted paths under Wine"

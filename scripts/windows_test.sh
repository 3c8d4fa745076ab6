#!/usr/bin/env bash
# Builds the Windows programs (scripts/windows_build.sh) and tests them under Wine: every GoogleTest
# program through ctest (which also reads the programs' manifest and version information back), then
# dcs-corvane-cli.exe's full pipeline over the demo plant in a folder with a Chinese name, whose
# intermediate and final SVGs must be those of the Linux build with every line feed written as carriage
# return and line feed; last the settings of a program folder that cannot be written and pasted quoted
# paths (scripts/windows_own_files_test.sh).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
build="${CORVANE_WIN_BUILD:-$here/build-win}"
log_name=windows_test
source "$here/scripts/lib/windows_sources.sh"
# wrestool reads the manifest and the version information back from the programs.
install_missing_packages icoutils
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

# The console tests (code pages, Ctrl+C) need a console, which Wine gives a program on a terminal:
# script(1) provides one. Without it they skip themselves, so a skip here is a failure.
console_log="$build/console-tests.log"
if ! script -qec "$wine $build/bin/windows_tests.exe --gtest_filter=ConsoleCodePages.* --gtest_color=no" \
  /dev/null >"$console_log" 2>&1 || grep -q SKIPPED "$console_log"; then
  cat "$console_log"
  echo "windows_test: the console tests failed or found no console" >&2
  exit 1
fi
phase "console tests passed under Wine (code pages given back, Ctrl+C stops a run with status 2)"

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

#!/usr/bin/env bash
# Builds the Windows programs (scripts/windows_build.sh) and tests them under Wine: every GoogleTest
# program through ctest, then dcs-corvane-cli.exe's full pipeline over the demo plant in a folder with
# a Chinese name, whose intermediate and final SVGs must be those of the Linux build with every line
# feed written as carriage return and line feed.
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

# The Linux tool gives the reference outputs.
linux_cli="$here/build/bin/dcs-corvane-cli"
if [[ ! -x "$linux_cli" ]]; then
  "$here/scripts/build.sh" -DCORVANE_BUILD_GUI=OFF
fi
work="$build/pipeline-test"
plant="$work/演示电厂"
rm -rf "$work"
mkdir -p "$work"
cp -r "$here/examples/demo_plant" "$plant"

"$linux_cli" pipeline --svg-dir "$plant/svg" --gbp-dir "$plant/project" --mid-dir "$work/linux/1" \
  --sama-dir "$plant/project" --out-dir "$work/linux/2" --jump-prefix= --prefix DCS05. --pinyin >"$work/linux.log"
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

failures=0
for step in 1 2; do
  linux_names="$(cd "$work/linux/$step" && ls)"
  windows_names="$(cd "$plant/$step" && ls)"
  if [[ "$linux_names" != "$windows_names" ]]; then
    echo "windows_test: step $step wrote other files on Windows:" >&2
    diff <(echo "$linux_names") <(echo "$windows_names") >&2 || true
    failures=$((failures + 1))
    continue
  fi
  while IFS= read -r name; do
    if ! perl -pe 's/\n/\r\n/g' "$work/linux/$step/$name" | cmp -s - "$plant/$step/$name"; then
      echo "windows_test: step $step, $name: not the Linux output with CRLF line ends" >&2
      failures=$((failures + 1))
    fi
  done <<<"$linux_names"
done
[[ $failures -eq 0 ]] || exit 1
count="$(ls "$plant/1" "$plant/2" | grep -c '\.svg$')"
phase "pipeline under Wine: $count SVGs equal to the Linux ones with CRLF line ends"

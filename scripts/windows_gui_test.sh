#!/usr/bin/env bash
# Checks the Windows zip as an engineer gets it: makes it (scripts/windows_package.sh), unpacks it into a
# new folder with a Chinese name and a blank, starts dcs-corvane.exe there under Wine (a fresh Wine prefix,
# nothing installed) on an Xvfb screen, clicks its full-pipeline button, confirms, and requires the demo
# plant's intermediate and final SVGs to be the Linux tool's with CRLF line ends. Saves a picture of the
# screen after the run (default docs/workbench-windows.png):
#   scripts/windows_gui_test.sh [PICTURE]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
build="${CORVANE_WIN_BUILD:-$here/build-win}"
picture="$(realpath -m "${1:-$here/docs/workbench-windows.png}")"
log_name=windows_gui_test
source "$here/scripts/lib/windows_sources.sh"
source "$here/scripts/lib/compare_outputs.sh"
install_missing_packages xvfb xauth xdotool imagemagick fonts-wqy-microhei

zip="$("$here/scripts/windows_package.sh" | tail -n1)"
work="$build/gui-test"
folder="$work/测试 目录"
rm -rf "$work"
mkdir -p "$folder"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$folder"
app="$(ls -d "$folder"/dcs-corvane-*-win64)"
# The tool that finds the button on the screen is not shipped; it runs from the unpacked folder with
# the zip's DLLs and is removed before the program starts.
cp "$build/bin/dcs-corvane-screenshot.exe" "$app/"
linux_reference "$app/demo_plant" "$work/linux"

export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
"$wine" wineboot --init >/dev/null 2>&1
/usr/lib/wine/wineserver -w

# Everything on the screen happens inside xvfb-run; the inner script gets its paths as arguments.
xvfb-run -a -s "-screen 0 1440x900x24" bash -s -- "$app" "$picture" "$wine" "$work/where.txt" <<'INNER'
set -euo pipefail
app="$1" picture="$2" wine="$3" where_file="$4"
log() { echo "windows_gui_test: $*" >&2; }
# Wine's virtual desktop draws the windows with Windows frames, as an engineer sees them.
desktop="explorer /desktop=corvane,1440x900"
cd /
rm -f "$where_file"
"$wine" $desktop "$app/dcs-corvane-screenshot.exe" "$where_file" --locate btn_full_pipeline &
locator=$!
for _ in $(seq 120); do [[ -s "$where_file" ]] && break; sleep 1; done
[[ -s "$where_file" ]] || { log "the button was not located within 2 minutes"; exit 1; }
wait "$locator" || true
timeout 60 /usr/lib/wine/wineserver -w || true  # the desktop closes after its last window
rm "$app/dcs-corvane-screenshot.exe"
where="$(tr -d '\r' <"$where_file")"
log "full-pipeline button at $where"
"$wine" $desktop "$app/dcs-corvane.exe" &
for _ in $(seq 120); do
  [[ -n "$(xdotool search --name corvane 2>/dev/null)" ]] && break
  sleep 1
done
# The window needs a few seconds to come up under Wine on a busy machine.
sleep 20
read -r x y <<<"$where"
xdotool mousemove "$x" "$y" click 1
sleep 3
# The confirmation box: "是(&Y)" is its default button.
xdotool key Return
for _ in $(seq 300); do
  [[ -f "$app/demo_plant/2-report/index.html" ]] && break
  sleep 1
done
[[ -f "$app/demo_plant/2-report/index.html" ]] || { log "the run did not finish within 5 minutes"; exit 1; }
sleep 5
mkdir -p "$(dirname "$picture")"
import -window root "$picture"
/usr/lib/wine/wineserver -k || true
INNER

compare_outputs "$work/linux" "$app/demo_plant" windows_gui_test
count="$(ls "$app/demo_plant/1" "$app/demo_plant/2" | grep -c '\.svg$')"
log "dcs-corvane.exe from \"${folder#$work/}\" converted the demo plant: $count SVGs equal to the Linux ones with CRLF"
log "picture saved as $picture"

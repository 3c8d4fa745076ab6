#!/usr/bin/env bash
# Checks the Windows zip as an engineer gets it: makes it (scripts/windows_package.sh), unpacks it into a
# new folder with a Chinese name and a blank, starts dcs-corvane.exe there under Wine (a fresh Wine prefix,
# nothing installed) on an Xvfb screen, clicks its full-pipeline button, confirms, and requires the demo
# plant's intermediate and final SVGs to be the Linux tool's with CRLF line ends; then opens "预览成图"
# and requires the drawing to be drawn (Qt SVG in the zip); then corrects the first open device there and
# re-runs step 2 from the preview, requiring the report to give it the tag by hand. Saves a picture of the window after the run
# (default docs/workbench-windows.png) and one of the preview (preview-windows.png beside it):
#   scripts/windows_gui_test.sh [PICTURE]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
build="${CORVANE_WIN_BUILD:-$here/build-win}"
picture="$(realpath -m "${1:-$here/docs/workbench-windows.png}")"
preview_picture="$(dirname "$picture")/preview-windows.png"
log_name=windows_gui_test
source "$here/scripts/lib/windows_sources.sh"
source "$here/scripts/lib/compare_outputs.sh"
install_missing_packages xvfb xauth xdotool imagemagick fonts-wqy-microhei fonts-wine

zip="$("$here/scripts/windows_package.sh" --check-reproducible | tail -n1)"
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
# Window titles and boxes are drawn in Wine's own fonts, which have no Chinese; a Chinese Windows links
# its Chinese font to them in the same way.
for font in Tahoma "Microsoft Sans Serif" "MS Shell Dlg" "MS Shell Dlg 2"; do
  "$wine" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v "$font" \
    /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f >/dev/null 2>&1
done
# The caption buttons are glyphs of Wine's Marlett font, which this Wine looks for in the prefix.
cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
/usr/lib/wine/wineserver -w

# Everything on the screen happens inside xvfb-run; the inner script gets its paths as arguments.
xvfb-run -a -s "-screen 0 1440x900x24" bash -s -- "$app" "$picture" "$wine" "$work" "$preview_picture" <<'INNER'
set -euo pipefail
app="$1" picture="$2" wine="$3" work="$4" preview_picture="$5"
where_file="$work/where.txt"
log() { echo "windows_gui_test: $*" >&2; }
# Wine's virtual desktop draws the windows with Windows frames, as an engineer sees them.
desktop="explorer /desktop=corvane,1440x900"
cd /
# An uncaught failure in a program built like the window (the same crash handler, Qt and runtime DLLs)
# leaves the crash log beside the program, with the failure's type, its text and a trace, before its box.
crash_log="$app/dcs_crash_error.log"
"$wine" $desktop "$app/dcs-corvane-screenshot.exe" --uncaught-failure &
for _ in $(seq 60); do
  grep -qs '^Trace:' "$crash_log" && break
  sleep 1
done
sleep 2
/usr/lib/wine/wineserver -k || true  # ends the crash box with the program
wait || true
if ! grep -qs '^std::runtime_error: 界面构建失败（崩溃日志检查）'$'\r''$' "$crash_log" || ! grep -qs '^Trace:' "$crash_log"; then
  log "the crash log beside the program is missing or incomplete:"
  cat "$crash_log" >&2 || true
  exit 1
fi
rm "$crash_log"
log "an uncaught failure wrote the crash log beside the program (type, text, trace; CRLF line ends)"
rm -f "$where_file"
"$wine" $desktop "$app/dcs-corvane-screenshot.exe" "$where_file" --locate btn_full_pipeline btn_preview_sw2 &
locator=$!
for _ in $(seq 120); do [[ -s "$where_file" ]] && break; sleep 1; done
[[ -s "$where_file" ]] || { log "the buttons were not located within 2 minutes"; exit 1; }
wait "$locator" || true
timeout 60 /usr/lib/wine/wineserver -w || true  # the desktop closes after its last window
rm "$app/dcs-corvane-screenshot.exe"
where="$(tr -d '\r' <"$where_file" | sed -n 1p)"
preview_where="$(tr -d '\r' <"$where_file" | sed -n 2p)"
log "full-pipeline button at $where, preview button at $preview_where"
"$wine" $desktop "$app/dcs-corvane.exe" &
# Clicks the button and answers the confirmation box (whose default is "否(&N)") with Alt+Y for "是(&Y)",
# until the run has started: a window that is not up yet under a busy Wine takes no click, and Alt+Y
# changes nothing in the window itself.
read -r x y <<<"$where"
for attempt in $(seq 20); do
  sleep 5
  xdotool mousemove "$x" "$y" click 1
  sleep 3
  xdotool key alt+y
  for _ in $(seq 10); do
    [[ -d "$app/demo_plant/1" ]] && break 2
    sleep 1
  done
done
[[ -d "$app/demo_plant/1" ]] || { log "the full pipeline did not start"; exit 1; }
log "the full pipeline started (attempt $attempt)"
for _ in $(seq 300); do
  [[ -f "$app/demo_plant/2-report/index.html" ]] && break
  sleep 1
done
[[ -f "$app/demo_plant/2-report/index.html" ]] || { log "the run did not finish within 5 minutes"; exit 1; }
# Closes the box that says the pipeline has finished (Escape changes nothing in the window if the box is
# not up yet); the picture shows the window as the run left it.
for _ in 1 2; do
  sleep 4
  xdotool key Escape
done
sleep 2
# The pipeline's outputs as they are now, for the comparison with the Linux tool (the correction below
# changes one final SVG on purpose).
cp -r "$app/demo_plant" "$work/after-pipeline"
mkdir -p "$(dirname "$picture")"
# The screen, cut down to the window: the desktop's colour is taken from the bottom-right corner.
import -window root "$work/after-run.png"
desktop_colour="$(convert "$work/after-run.png" -format '%[pixel:p{1439,899}]' info:)"
convert "$work/after-run.png" -bordercolor "$desktop_colour" -border 1 -fuzz 1% -trim +repage "$picture"

# Opens "预览成图". The preview window (1280 x 800) is found as the part of the screen that changed, at
# least 1000 x 600 (the main window losing the focus changes only its title bar and the button); the middle
# of it, inside the drawing view, must then be mostly the demo drawings' dark background (#0f172a), which
# only a drawing drawn by Qt SVG puts there: without it the view shows a light notice.
xdotool mousemove ${preview_where% *} ${preview_where#* } click 1
drawn=""
for _ in $(seq 30); do
  sleep 2
  import -window root "$work/preview.png"
  changed="$(convert "$work/after-run.png" "$work/preview.png" -compose difference -composite -colorspace gray \
    -threshold 1% -bordercolor black -border 1 -format '%@' info:)"
  read -r w h x y <<<"$(echo "$changed" | tr 'x+' '  ')"
  (( w >= 1000 && h >= 600 )) || continue
  middle="$((w * 3 / 10))x$((h * 3 / 10))+$((x - 1 + w * 35 / 100))+$((y - 1 + h * 35 / 100))"
  share="$(convert "$work/preview.png" -crop "$middle" +repage -fuzz 6% -fill white -opaque '#0f172a' \
    -fill black +opaque white -colorspace gray -format '%[fx:round(100*mean)]' info:)"
  if (( share >= 50 )); then
    drawn="$share"
    break
  fi
done
[[ -n "$drawn" ]] || { log "the preview showed no drawing within a minute (middle of the changed part: ${share:-?}% drawing background)"; exit 1; }
log "the preview drew the drawing: ${drawn}% of its middle is the drawing's background"
convert "$work/preview.png" -crop "${w}x${h}+$((x - 1))+$((y - 1))" +repage "$preview_picture"

# Corrects the first open device in the preview and re-runs step 2 from there, with the keys an engineer
# uses: N selects the device, Alt+T reaches the "人工测点" field, Enter saves the tag into the correction
# table, Alt+R ("应用修正并重新运行步骤 2") runs step 2 again; its report must then give the tag by hand.
table="$app/demo_plant/2-overrides.csv"
report="$app/demo_plant/2-report/report.json"
xdotool key n
sleep 2
xdotool key alt+t
sleep 1
xdotool type --delay 80 10LAB99AA001
sleep 1
xdotool key Escape Return  # Escape closes the completion list, if any, before Enter saves
for _ in $(seq 20); do
  [[ -f "$table" ]] && grep -q "10LAB99AA001" "$table" && break
  sleep 1
done
grep -q "10LAB99AA001" "$table" 2>/dev/null || { log "the correction was not saved into $table"; exit 1; }
log "the preview saved the correction: $(tr -d '\r' <"$table" | tail -n1)"
before="$(stat -c %Y "$report")"
sleep 1
xdotool key alt+r
corrected=""
for _ in $(seq 120); do
  sleep 2
  [[ "$(stat -c %Y "$report")" -gt "$before" ]] || continue
  corrected="$(python3 - "$report" <<'PY' || true
import json, sys
report = json.load(open(sys.argv[1], encoding="utf-8"))
for drawing in report["drawings"]:
    for device in drawing.get("devices") or []:
        if device.get("class") == "manual" and device.get("tag") == "DCS05.10LAB99AA001":
            print(drawing["file"], device["id"])
PY
)"
  [[ -n "$corrected" ]] && break
done
[[ -n "$corrected" ]] || { log "the re-run from the preview did not apply the correction"; exit 1; }
log "the re-run from the preview gave $corrected the tag DCS05.10LAB99AA001 by hand"
/usr/lib/wine/wineserver -k || true
INNER

compare_outputs "$work/linux" "$work/after-pipeline" windows_gui_test
count="$(ls "$work/after-pipeline/1" "$work/after-pipeline/2" | grep -c '\.svg$')"
log "dcs-corvane.exe from \"${folder#$work/}\" converted the demo plant: $count SVGs equal to the Linux ones with CRLF"
log "pictures saved as $picture and $preview_picture"

#!/usr/bin/env bash
# Under Wine, as a user who may not write the program folder (as the Linux permission tests run the tool:
# "nobody" when this runs as root, whose writes no permission stops; the folder's write permission is
# taken away otherwise): dcs-corvane-cli.exe reads its settings from %APPDATA%\DcsCorvane, not from the
# program folder, and takes paths pasted with Explorer's quotes ("复制为路径"). Expects a built build-win/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${CORVANE_WIN_BUILD:-$here/build-win}"
wine=/usr/lib/wine/wine64
work="$build/own-files-test"
log() { echo "windows_own_files_test: $*"; }

as_user=()
if [[ $(id -u) -eq 0 ]]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
fi
# A Wine prefix belongs to one user: the test user gets its own, kept between runs (the first start of
# a prefix costs tens of seconds).
prefix="$build/wine-unprivileged"
home="$build/home-unprivileged"
mkdir -p "$prefix" "$home"
[[ $(id -u) -eq 0 ]] && chown 65534:65534 "$prefix" "$home"
run_wine() {
  "${as_user[@]}" env HOME="$home" WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    "$wine" "$@"
}
if [[ ! -f "$prefix/system.reg" ]]; then
  run_wine wineboot --init >/dev/null 2>&1
  "${as_user[@]}" env HOME="$home" WINEPREFIX="$prefix" /usr/lib/wine/wineserver -w
fi
windows_path() { local p="Z:$1"; echo "${p//\//\\}"; }
json_path() { local p; p="$(windows_path "$1")"; echo "${p//\\/\\\\}"; }

rm -rf "$work"
program="$work/程序 目录"
plant="$work/演示电厂"
mkdir -p "$program" "$work/out" "$work/decoy" "$work/quoted"
cp "$build/bin/dcs-corvane-cli.exe" "$program/"
cp "$build/bin/"*.dll "$program/" 2>/dev/null || true
cp -r "$here/examples/demo_plant" "$plant"
chmod -R a+rX "$work"
chmod 777 "$work/out" "$work/decoy" "$work/quoted"
settings() {
  printf '{"sw1_svg_dir": "%s", "sw1_gbp_dir": "%s", "sw1_out_dir": "%s"}' \
    "$(json_path "$plant/svg")" "$(json_path "$plant/project")" "$(json_path "$1")"
}
# A settings file in the program folder that must not be read, and the user's own one.
settings "$work/decoy" >"$program/dcs_corvane_config.json"
chmod 555 "$program"
appdata="$(run_wine cmd /c echo %APPDATA% | tr -d '\r')"
appdata_unix="$(run_wine winepath -u "$appdata" | tr -d '\r')"
"${as_user[@]}" mkdir -p "$appdata_unix/DcsCorvane"
settings "$work/out" | "${as_user[@]}" tee "$appdata_unix/DcsCorvane/dcs_corvane_config.json" >/dev/null

expected="$(ls "$plant/svg" | grep -c '\.svg$')"
status=0
run_wine "$program/dcs-corvane-cli.exe" step1 --no-report >"$work/settings.log" || status=$?
written="$(ls "$work/out" | grep -c '\.svg$' || true)"
if [[ $status -ne 0 || $written -ne $expected || -n "$(ls "$work/decoy")" ]]; then
  cat "$work/settings.log"
  log "the settings of %APPDATA%\\DcsCorvane were not used (status $status, $written of $expected drawings)" >&2
  exit 1
fi
log "program folder not writable: the settings came from $appdata\\DcsCorvane"

status=0
run_wine "$program/dcs-corvane-cli.exe" step1 --no-report --svg-dir " \"$(windows_path "$plant/svg")\"" \
  --gbp-dir "\"$(windows_path "$plant/project")\"" --out-dir "\"$(windows_path "$work/quoted")\" " \
  >"$work/quoted.log" || status=$?
written="$(ls "$work/quoted" | grep -c '\.svg$' || true)"
if [[ $status -ne 0 || $written -ne $expected ]]; then
  cat "$work/quoted.log"
  log "paths in quotes were not taken (status $status, $written of $expected drawings)" >&2
  exit 1
fi
log "paths pasted in quotes and blanks taken: $written drawings"
chmod 755 "$program"

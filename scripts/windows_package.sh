#!/usr/bin/env bash
# Builds the Windows programs with the window (scripts/windows_build.sh --gui) and packs them into
# dist/dcs-corvane-<version>-win64.zip: both executables, every DLL they load that Windows does not
# provide (Qt, Qt SVG, its platform and style plugins, the MinGW runtime), Qt's Chinese texts, the window
# icon, the demo plant, 使用说明.txt and the licence texts in licenses\. Unpacked anywhere, it runs with
# nothing installed. The same commit gives the same zip bytes: every entry has the last commit's time
# (SOURCE_DATE_EPOCH when set), fixed attributes and a sorted place. Prints the zip's path.
#   scripts/windows_package.sh                          make the zip
#   scripts/windows_package.sh --check-reproducible     make it twice from the build, require one checksum
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
build="${CORVANE_WIN_BUILD:-$here/build-win}"
log_name=windows_package
source "$here/scripts/lib/windows_sources.sh"
source "$here/scripts/lib/windows_licenses.sh"
check_reproducible=0
[[ "${1:-}" == --check-reproducible ]] && check_reproducible=1
install_missing_packages qt6-translations-l10n python3
"$here/scripts/windows_build.sh" --gui >&2
qt_prefixes="$("$here/scripts/windows_qt.sh" 2>/dev/null | tail -n1)"
qt_prefix="${qt_prefixes%%;*}"
qtsvg_prefix="${qt_prefixes#*;}"
version="$(sed -n 's/^project(DcsCorvane .*VERSION \([0-9.]*\)).*/\1/p' CMakeLists.txt)"
name="dcs-corvane-$version-win64"
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git -C "$here" log -1 --format=%ct)}"

# Fills STAGE (the zip's top folder) with everything the zip holds.
stage_files() {
  local stage="$1"
  rm -rf "$stage"
  mkdir -p "$stage"
  cp "$build/bin/dcs-corvane.exe" "$build/bin/dcs-corvane-cli.exe" src/dcs_corvane/window/resources/dcs_app.ico "$stage/"
  # Qt's plugins, in the folders beside the executable where Qt looks for them: the Windows platform
  # (required to open any window), the Windows styles and the .ico reader for the window icon.
  for plugin in platforms/qwindows.dll styles/qwindowsvistastyle.dll imageformats/qico.dll; do
    mkdir -p "$stage/$(dirname "$plugin")"
    cp "$qt_prefix/plugins/$plugin" "$stage/$plugin"
  done
  mkdir -p "$stage/translations"
  cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$stage/translations/"
  cp -r examples/demo_plant "$stage/demo_plant"
  rm -f "$stage/demo_plant/README.md"
  # Notepad on a Chinese Windows reads a UTF-8 file with a byte-order mark and CRLF line ends as it is.
  { printf '\xef\xbb\xbf'; perl -pe 's/\n/\r\n/' scripts/windows/使用说明.txt; } >"$stage/使用说明.txt"

  # The DLLs each executable and plugin imports, followed to their own imports, taken from Qt's and
  # MinGW-w64's folders; what neither holds is a Windows system DLL.
  local dll_folders=("$qt_prefix/bin" "$qtsvg_prefix/bin") runtime binary dll folder queue
  local -A seen=()
  for runtime in libstdc++-6.dll libwinpthread-1.dll; do
    dll_folders+=("$(dirname "$(realpath "$("$host-g++-posix" -print-file-name="$runtime")")")")
  done
  queue=("$stage"/*.exe "$stage"/*/*.dll)
  while [[ ${#queue[@]} -gt 0 ]]; do
    binary="${queue[0]}"
    queue=("${queue[@]:1}")
    for dll in $(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p'); do
      [[ -n "${seen[${dll,,}]:-}" ]] && continue
      seen[${dll,,}]=1
      for folder in "${dll_folders[@]}"; do
        if [[ -f "$folder/$dll" ]]; then
          cp "$folder/$dll" "$stage/"
          queue+=("$stage/$dll")
          log "$dll from $folder"
          break
        fi
      done
    done
  done

  # Symbols are of no use to an engineer and are most of the size.
  "$host-strip" --strip-unneeded "$stage"/*.exe "$stage"/*.dll "$stage"/*/*.dll

  cp -r "$build/package-licenses" "$stage/licenses"
}

# Packs the folder ROOT/NAME into ZIP with the fixed times and attributes.
pack() {
  # Python's zipfile marks non-ASCII names as UTF-8, so that Explorer shows 使用说明.txt by its name.
  python3 - "$1" "$name" "$2" <<'PY'
import os, sys, time, zipfile
root, name, out = sys.argv[1:]
# Zip times have no zone and a two-second step; 1980 is the format's first year.
stamp = time.gmtime(max(int(os.environ["SOURCE_DATE_EPOCH"]), 315532800))[:6]
with zipfile.ZipFile(out, "w") as archive:
    for folder, dirs, files in os.walk(os.path.join(root, name)):
        dirs.sort()
        for file in sorted(files):
            path = os.path.join(folder, file)
            entry = zipfile.ZipInfo(os.path.relpath(path, root), date_time=stamp)
            entry.create_system = 3  # Unix, with one mode for every file (not the build folder's modes)
            entry.external_attr = 0o100644 << 16
            with open(path, "rb") as data:
                archive.writestr(entry, data.read(), zipfile.ZIP_DEFLATED, 9)
PY
}

mkdir -p dist
zip="$here/dist/$name.zip"
rm -rf "$build/package" "$build/package-licenses"
copy_licenses "$build/package-licenses"
stage_files "$build/package/$name"
pack "$build/package" "$zip.tmp"
if [[ $check_reproducible -eq 1 ]]; then
  # A second folder made from the same build: its files are newer, so equal bytes show that the zip
  # depends on nothing but the files' contents (and that stripping gives the same binaries).
  sleep 2
  stage_files "$build/package-again/$name"
  pack "$build/package-again" "$zip.again"
  first="$(sha256sum <"$zip.tmp")" second="$(sha256sum <"$zip.again")"
  rm -rf "$build/package-again" "$zip.again"
  if [[ "$first" != "$second" ]]; then
    log "two packings of the same build differ: ${first%% *} and ${second%% *}"
    exit 1
  fi
  log "packed twice, one checksum: ${first%% *}"
fi
mv "$zip.tmp" "$zip"
log "$(du -k "$zip" | cut -f1) KiB, $(find "$build/package/$name" -type f | wc -l) files"
echo "$zip"

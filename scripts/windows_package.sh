#!/usr/bin/env bash
# Builds the Windows programs with the window (scripts/windows_build.sh --gui) and packs them into
# dist/dcs-corvane-<version>-win64.zip: both executables, every DLL they load that Windows does not
# provide (Qt, its platform and style plugins, the MinGW runtime), Qt's Chinese texts, the window icon,
# the demo plant and 使用说明.txt. Unpacked anywhere, it runs with nothing installed. Prints the zip's path.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
build="${CORVANE_WIN_BUILD:-$here/build-win}"
log_name=windows_package
source "$here/scripts/lib/windows_sources.sh"
install_missing_packages qt6-translations-l10n python3
"$here/scripts/windows_build.sh" --gui >&2
qt_prefix="$("$here/scripts/windows_qt.sh" 2>/dev/null | tail -n1)"
version="$(sed -n 's/^project(DcsCorvane .*VERSION \([0-9.]*\)).*/\1/p' CMakeLists.txt)"
name="dcs-corvane-$version-win64"
stage="$build/package/$name"
rm -rf "$build/package"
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
dll_folders=("$qt_prefix/bin")
for runtime in libstdc++-6.dll libwinpthread-1.dll; do
  dll_folders+=("$(dirname "$(realpath "$("$host-g++-posix" -print-file-name="$runtime")")")")
done
declare -A seen=()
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

mkdir -p dist
zip="$here/dist/$name.zip"
# Python's zipfile marks non-ASCII names as UTF-8, so that Explorer shows 使用说明.txt by its name.
python3 - "$build/package" "$name" "$zip.tmp" <<'PY'
import os, sys, zipfile
root, name, out = sys.argv[1:]
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
    for folder, dirs, files in os.walk(os.path.join(root, name)):
        dirs.sort()
        for file in sorted(files):
            path = os.path.join(folder, file)
            archive.write(path, os.path.relpath(path, root))
PY
mv "$zip.tmp" "$zip"
log "$(du -k "$zip" | cut -f1) KiB, $(find "$stage" -type f | wc -l) files"
echo "$zip"

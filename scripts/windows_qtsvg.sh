#!/usr/bin/env bash
# Builds Qt SVG (the module the preview draws drawings with) as Windows DLLs against the Qt for Windows of
# scripts/windows_qt.sh, from the source archive in third_party/, into a cache folder of its own keyed by
# the archive's checksum, that Qt and the build recipe. Prints the install prefix as its last line.
#
#   scripts/windows_qtsvg.sh QT_PREFIX     build what is missing, print the prefix
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
log_name=windows_qtsvg
source "$here/scripts/lib/windows_sources.sh"

qt_prefix="${1:?usage: scripts/windows_qtsvg.sh QT_PREFIX}"
archive="$here/third_party/qtsvg-6.4.2.tar.gz"
checksum=78b2a8af79f71ee8924ce4be96e0f07c381e8ccc5a35ae6f300729e83df3234f
if ! echo "$checksum  $archive" | sha256sum --check --status 2>/dev/null; then
  log "$archive is missing or is not the archive third_party/README.md names (sha256 $checksum)"
  exit 1
fi

options=(-DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF)
# The key names every input that changes the built module: the archive, the Qt it is built against (whose
# own key covers the compiler and the toolchain), the options above and the recipe (raise it when anything
# else below changes).
recipe=1
prefix="$(cache_prefix qtsvg- "qtsvg-6.4.2.tar.gz=$checksum qt=${qt_prefix##*/}" "recipe=$recipe ${options[*]}")"
exit_if_cached "$prefix"
key="${prefix##*qtsvg-}"

work="$cache_root/work-qtsvg-$key"
rm -rf "$work"
mkdir -p "$work"
cd "$work"
start=$SECONDS
tar -xzf "$archive"
# Qt's toolchain file loads the project's one (its own names the folder Qt was built from) and finds Qt.
quiet configure cmake -S qtsvg-6.4.2 -B build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" -DCORVANE_WIN_DEPS_PREFIX="$qt_prefix" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  "${options[@]}"
log "building (about a minute on 2 cores)"
quiet build cmake --build build -j "$jobs"
rm -rf "$prefix"
quiet install cmake --install build
touch "$prefix/.complete"
cd "$cache_root"
rm -rf "$work"
log "built in $((SECONDS - start)) s into $prefix"
echo "$prefix"

#!/usr/bin/env bash
# Cross-builds the Windows programs (MinGW-w64, x86_64) into build-win/ (executables in build-win/bin/),
# with the dependencies of scripts/windows_deps.sh:
#   scripts/windows_build.sh           the command-line tool and the test programs
#   scripts/windows_build.sh --gui     also the window (dcs-corvane.exe), with the Qt of scripts/windows_qt.sh
# Further arguments go to CMake's configure step.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
build="${CORVANE_WIN_BUILD:-$here/build-win}"
gui=OFF
if [[ "${1:-}" == --gui ]]; then
  gui=ON
  shift
fi
prefix="$("$here/scripts/windows_deps.sh" | tail -n1)"
prefixes="$prefix"
qt_options=()
if [[ $gui == ON ]]; then
  # Qt base and Qt SVG, each in a prefix of its own.
  qt_prefixes="$("$here/scripts/windows_qt.sh" | tail -n1)"
  prefixes+=";$qt_prefixes"
  # Debian's Linux Qt of the same version gives moc, rcc and uic; Qt's package looks for its modules
  # outside its own prefix only where it is told to.
  qt_options=(-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DQT_ADDITIONAL_PACKAGES_PREFIX_PATH="${qt_prefixes#*;}")
fi

# CLI11 and nlohmann/json are header-only: the Linux packages' headers and CMake files serve as they are,
# from a folder of their own (the Linux /usr/include must stay out of the Windows build).
# Copied with their time stamps, so that a second build does not compile again.
headers="$build/header-only"
mkdir -p "$headers/include" "$headers/share/cmake"
cp -a /usr/include/nlohmann /usr/include/CLI "$headers/include/"
cp -a /usr/share/cmake/nlohmann_json /usr/share/cmake/CLI11 "$headers/share/cmake/"
prefixes+=";$headers"

# pkg-config (for PCRE2) reads only the Windows libraries' files.
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
unset PKG_CONFIG_PATH
# Test programs run under Wine with a Wine prefix of this build (created on first use).
emulator="env;WINEPREFIX=$build/wine;WINEDEBUG=-all;/usr/lib/wine/wine64"
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
  -DCORVANE_WIN_DEPS_PREFIX="$prefixes" -DCMAKE_PREFIX_PATH="$prefixes" "${qt_options[@]}" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=ON -DCORVANE_BUILD_GUI="$gui" -DCORVANE_BUILD_BENCH=OFF \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" "$@" >/dev/null
cmake --build "$build"

#!/usr/bin/env bash
# Cross-builds the command-line tool and the test programs for Windows (MinGW-w64, x86_64) into
# build-win/ (executables in build-win/bin/), with the dependencies of scripts/windows_deps.sh.
# The window is not part of the Windows build yet.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
build="${CORVANE_WIN_BUILD:-$here/build-win}"
prefix="$("$here/scripts/windows_deps.sh" | tail -n1)"

# CLI11 and nlohmann/json are header-only: the Linux packages' headers and CMake files serve as they are,
# from a folder of their own (the Linux /usr/include must stay out of the Windows build).
# Copied with their time stamps, so that a second build does not compile again.
headers="$build/header-only"
mkdir -p "$headers/include" "$headers/share/cmake"
cp -a /usr/include/nlohmann /usr/include/CLI "$headers/include/"
cp -a /usr/share/cmake/nlohmann_json /usr/share/cmake/CLI11 "$headers/share/cmake/"

# pkg-config (for PCRE2) reads only the Windows libraries' files.
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
unset PKG_CONFIG_PATH
# Test programs run under Wine with a Wine prefix of this build (created on first use).
emulator="env;WINEPREFIX=$build/wine;WINEDEBUG=-all;/usr/lib/wine/wine64"
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
  -DCORVANE_WIN_DEPS_PREFIX="$prefix;$headers" -DCMAKE_PREFIX_PATH="$prefix;$headers" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=ON -DCORVANE_BUILD_GUI=OFF -DCORVANE_BUILD_BENCH=OFF \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" "$@" >/dev/null
cmake --build "$build"

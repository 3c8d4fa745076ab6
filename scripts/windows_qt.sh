#!/usr/bin/env bash
# Builds Qt's base module (Core, Gui, Widgets and the Windows platform plugin) as Windows DLLs with
# MinGW-w64, from Debian's source package of the version the Linux build uses, into a cache folder keyed
# by that version and by the build recipe; then Qt SVG against it (scripts/windows_qtsvg.sh, a cache
# folder of its own). Debian's own Linux Qt of the same version gives the tools the build runs (moc, rcc,
# uic). Prints the two install prefixes as a CMake list ("<Qt base>;<Qt SVG>") as its last line.
#
#   scripts/windows_qt.sh              build what is missing, print the prefixes
#   CORVANE_WIN_DEPS_CACHE=DIR         cache root (default ~/.cache/dcs-corvane/win-deps)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
log_name=windows_qt
source "$here/scripts/lib/windows_sources.sh"

install_windows_packages qt6-base-dev qt6-base-dev-tools
ensure_deb_src
download_sources qt6-base
linux_qt="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
if [[ "${linux_qt%%+*}" != "${version_of[qt6-base]%%+*}" ]]; then
  log "the Linux Qt $linux_qt does not match the Qt source ${version_of[qt6-base]}"
  exit 1
fi

# What the Windows window needs of qtbase; everything else is off, which also saves build time.
# OpenGL stays on (desktop): the Windows platform plugin of this version does not compile without it.
# Tablet events are off: the +dfsg source leaves out wintab.h, which they need.
qt_options=(
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF -DFEATURE_testlib=OFF -DFEATURE_opengl_dynamic=OFF -DINPUT_opengl=desktop
  -DFEATURE_tabletevent=OFF -DFEATURE_icu=OFF -DFEATURE_vulkan=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
  -DFEATURE_sessionmanager=OFF -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF
)

# The key names every input that changes the built Qt: its version, the compiler, the options above,
# the recipe (raise it when anything else below changes) and the toolchain file.
recipe=1
prefix="$(cache_prefix qt- "qt6-base=${version_of[qt6-base]}" "recipe=$recipe ${qt_options[*]}")"
key="${prefix##*qt-}"

# A build that stopped half-way goes on where it stopped: the unpacked source and the build folder stay
# until Qt is installed.
build_qt_base() {
  work="$cache_root/work-qt-$key"
  mkdir -p "$work"
  cd "$work"
  start=$SECONDS
  if todo qt6-base; then
    [[ -f unpacked ]] || { fetch qt6-base >/dev/null && touch unpacked; }
    if [[ ! -f build-qt/build.ninja ]]; then
      log "configuring"
      quiet configure cmake -S qt6-base-src -B build-qt -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake "${qt_options[@]}"
    fi
    log "building ($(ninja -C build-qt -n 2>/dev/null | grep -c '^\[') steps left; about 30 min on 2 cores from empty)"
    quiet build cmake --build build-qt -j "$jobs"
    rm -rf "$prefix"
    quiet install cmake --install build-qt
    done_with qt6-base
  fi

  touch "$prefix/.complete"
  cd "$cache_root"
  rm -rf "$work"
  log "built in $((SECONDS - start)) s into $prefix"
}

if [[ -f "$prefix/.complete" ]]; then
  log "cached in $prefix"
else
  build_qt_base
fi
svg_prefix="$("$here/scripts/windows_qtsvg.sh" "$prefix" | tail -n1)"
echo "$prefix;$svg_prefix"

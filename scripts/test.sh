#!/usr/bin/env bash
# Installs what is missing, builds, checks the formatting and runs every test; then runs them all again under ASan and UBSan,
# runs every fuzz target for a short time from its seeds and past findings, and runs the Windows build's
# tests under Wine and starts the Windows window under Wine once.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
"$here/scripts/build.sh"
# The sources follow the repository's clang-format (scripts/format.sh formats them).
"$here/scripts/format.sh" --check
ctest --test-dir build --output-on-failure -j2

# Second build with AddressSanitizer (leak checks on) and UndefinedBehaviorSanitizer, the window included
# (its tests run on the offscreen platform; neither Qt nor fontconfig leaves a leak report there).
# The benchmarks are left out; -O1, line tables (-g1) and a unity build keep the build quick while reports
# still name file and line.
cmake -S . -B build-asan -G Ninja -DCORVANE_SANITIZE=ON -DCORVANE_BUILD_GUI=ON -DCORVANE_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_UNITY_BUILD=ON >/dev/null
cmake --build build-asan
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
ctest --test-dir build-asan --output-on-failure -j2

# Fuzz smoke: each target for 20 s (two at a time) from fuzz/corpus and fuzz/findings; any finding fails.
"$here/scripts/fuzz.sh" --smoke

# Third: the Windows build (cross-compiled with MinGW-w64) and its tests under Wine, including the
# pipeline whose SVGs must equal the Linux ones above with CRLF line ends; then the window's zip, started
# under Wine on an Xvfb screen, converts the demo plant (Qt for Windows is built once and cached).
# CORVANE_SKIP_WINDOWS=1 leaves both out on a machine without the Windows toolchain,
# CORVANE_SKIP_WINDOWS_GUI=1 the window alone.
if [[ "${CORVANE_SKIP_WINDOWS:-0}" != 1 ]]; then
  "$here/scripts/windows_test.sh"
  if [[ "${CORVANE_SKIP_WINDOWS_GUI:-0}" != 1 ]]; then
    "$here/scripts/windows_gui_test.sh" "$here/build-win/gui-test/workbench-windows.png"
  fi
fi

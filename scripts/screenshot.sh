#!/usr/bin/env bash
# Builds the window if needed and saves a picture of it, after a step-1 run over the demo plant,
# to docs/workbench.png (under Xvfb when available, otherwise on the offscreen platform).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${CORVANE_BUILD_DIR:-$here/build}"
out="${1:-$here/docs/workbench.png}"
cd "$here"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target dcs-corvane-screenshot demo_plant
mkdir -p "$(dirname "$out")"
tool="$build/bin/dcs-corvane-screenshot"
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1280x900x24" "$tool" "$out" --run-step1
else
  QT_QPA_PLATFORM=offscreen "$tool" "$out" --run-step1
fi
echo "saved $out"

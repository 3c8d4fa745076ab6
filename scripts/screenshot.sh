#!/usr/bin/env bash
# Builds the window if needed and saves a picture for the documentation (under Xvfb when available,
# otherwise on the offscreen platform):
#   scripts/screenshot.sh [OUT]                        the workbench after a step-1 run over the demo plant
#                                                      (default docs/workbench.png)
#   scripts/screenshot.sh --preview [OUT] [DRAWING]    the preview window after the full pipeline over the
#                                                      demo plant, showing DRAWING or the drawing whose devices
#                                                      fall into the most classes (default docs/preview.png)
#   scripts/screenshot.sh --correcting [OUT] [DRAWING] the preview with a device being corrected and the
#                                                      completion list open (default docs/preview-correcting.png)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${CORVANE_BUILD_DIR:-$here/build}"
mode=workbench
if [ "${1:-}" = "--preview" ]; then
  mode=preview
  shift
elif [ "${1:-}" = "--correcting" ]; then
  mode=correcting
  shift
fi
if [ "$mode" = preview ]; then
  out="${1:-$here/docs/preview.png}"
  args=(--preview ${2:+"$2"})
elif [ "$mode" = correcting ]; then
  out="${1:-$here/docs/preview-correcting.png}"
  args=(--correcting ${2:+"$2"})
else
  out="${1:-$here/docs/workbench.png}"
  args=(--run-step1)
fi
cd "$here"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target dcs-corvane-screenshot demo_plant
mkdir -p "$(dirname "$out")"
tool="$build/bin/dcs-corvane-screenshot"
# The full pipeline writes into the demo plant beside the executables; start from its pristine copy.
if [ "$mode" != workbench ]; then
  rm -rf "$build/bin/demo_plant/1" "$build/bin/demo_plant/2" "$build/bin/demo_plant/2-report" \
    "$build/bin/demo_plant/2-overrides.csv"
fi
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1400x900x24" "$tool" "$out" "${args[@]}"
else
  QT_QPA_PLATFORM=offscreen "$tool" "$out" "${args[@]}"
fi
echo "saved $out"

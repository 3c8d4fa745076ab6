#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job: the workbench on the bundled demo plant
# when a display is available, otherwise the full pipeline headless over the demo plant.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
"$here/scripts/build.sh"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/bin/dcs-corvane ] && [ "${CORVANE_HEADLESS:-0}" != 1 ]; then
  exec build/bin/dcs-corvane
fi
exec build/bin/dcs-corvane-cli pipeline

#!/usr/bin/env bash
# Runs the full pipeline over the demo plant and saves a picture of its step-2 run report
# (docs/run-report.png) as headless Chromium shows it.
# Usage: scripts/report_screenshot.sh [OUT.png]   (builds dcs-corvane-cli into build/ when missing)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$here/docs/run-report.png}"
cli="$here/build/bin/dcs-corvane-cli"
[ -x "$cli" ] || cmake --build "$here/build" --target dcs-corvane-cli
work="$(mktemp -d "${TMPDIR:-/tmp}/corvane-report-shot.XXXXXX")"
trap 'rm -rf "$work"' EXIT

cp -r "$here/examples/demo_plant" "$work/demo_plant"
"$cli" pipeline --svg-dir "$work/demo_plant/svg" --gbp-dir "$work/demo_plant/project" --mid-dir "$work/1" \
  --sama-dir "$work/demo_plant/project" --out-dir "$work/2" --prefix DCS05. --pinyin --jump-prefix 1DCS/ >/dev/null
chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --user-data-dir="$work/profile" --hide-scrollbars \
  --virtual-time-budget=5000 --window-size=1280,2300 --screenshot="$out" "file://$work/2-report/index.html" \
  2>/dev/null
echo "$out"

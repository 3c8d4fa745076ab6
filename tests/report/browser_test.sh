#!/usr/bin/env bash
# Loads the run reports of a demo-plant pipeline in headless Chromium: the page's script must finish
# without an error and the device table must show missing devices first.
# Usage: browser_test.sh CLI DEMO_PLANT [CHROMIUM]; exits 77 (skipped) when Chromium is absent.
set -euo pipefail
cli="$1"
demo="$2"
chromium="${3:-/usr/bin/chromium}"
if [ ! -x "$chromium" ]; then
  echo "chromium not found at $chromium: skipped"
  exit 77
fi
work="$(mktemp -d "${TMPDIR:-/tmp}/corvane-browser.XXXXXX")"
trap 'rm -rf "$work"' EXIT

cp -r "$demo" "$work/plant"
"$cli" pipeline --svg-dir "$work/plant/svg" --gbp-dir "$work/plant/project" --mid-dir "$work/1" \
  --sama-dir "$work/plant/project" --out-dir "$work/2" --prefix DCS05. --pinyin --jump-prefix 1DCS/ \
  >"$work/run.txt" 2>&1

source "$(dirname "${BASH_SOURCE[0]}")/page_dom.sh"

for step in 1 2; do
  page="$work/$step-report/index.html"
  [ -f "$page" ] || fail "no report page $page"
  page_ready "step $step" "$(page_dom "$page")"
done

# The first row of the device table is a missing device; the opened drawing shows its picture, loaded from
# its drawing file, with the devices outlined.
dom="$(page_dom "$work/2-report/index.html")"
first_class="$(sed -n 's/.*id="device-table"//p' <<<"$dom" | grep -o 'data-class="[a-z]*"' | head -n1)"
[ "$first_class" = 'data-class="missing"' ] || fail "first device row is $first_class, not missing"
grep -q '<img src="../2/spare_pumps.svg"' <<<"$dom" || fail "no picture of spare_pumps.svg"
grep -q '<rect [^>]*data-class="missing"' <<<"$dom" || fail "no outline of the missing device"
# Only the opened drawing's file is loaded; the others wait for a click.
[ "$(grep -o '<script src="drawings/[0-9]*\.js"' <<<"$dom" | wc -l)" = 1 ] || fail "drawing files loaded before use"
dom1="$(page_dom "$work/1-report/index.html")"
grep -q 'data-kind="button"' <<<"$dom1" || fail "step 1: the unbound native button is not listed"
echo "browser test passed"

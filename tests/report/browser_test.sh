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

# Prints the page's DOM after its scripts ran; a fresh profile keeps every run alike.
dump() {
  local profile
  profile="$(mktemp -d "$work/profile.XXXXXX")"
  timeout 120 "$chromium" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$profile" --virtual-time-budget=5000 --dump-dom "file://$1" 2>"$work/chromium.err"
}

fail() {
  echo "FAIL: $*"
  exit 1
}

for step in 1 2; do
  page="$work/$step-report/index.html"
  [ -f "$page" ] || fail "no report page $page"
  dom="$(dump "$page")"
  grep -q 'data-report-ready="1"' <<<"$dom" || fail "step $step: the page's script did not finish"
  if grep -q 'data-report-errors="1"' <<<"$dom"; then
    fail "step $step: script error: $(sed -n 's/.*<pre id="report-errors">\([^<]*\).*/\1/p' <<<"$dom")"
  fi
done

# The first row of the device table is a missing device; the pictures link to the final drawings.
dom="$(dump "$work/2-report/index.html")"
first_class="$(sed -n 's/.*id="device-table"//p' <<<"$dom" | grep -o 'data-class="[a-z]*"' | head -n1)"
[ "$first_class" = 'data-class="missing"' ] || fail "first device row is $first_class, not missing"
grep -q '<img src="../2/spare_pumps.svg"' <<<"$dom" || fail "no picture of spare_pumps.svg"
grep -q '<rect [^>]*data-class="missing"' <<<"$dom" || fail "no outline of the missing device"
dom1="$(dump "$work/1-report/index.html")"
grep -q 'data-kind="button"' <<<"$dom1" || fail "step 1: the unbound native button is not listed"
echo "browser test passed"

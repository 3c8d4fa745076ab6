#!/usr/bin/env bash
# Loads a hand-made step-2 report page in headless Chromium: corrections, point names missing from the
# library, unused correction rows, the changes since the last run and the library files that could not be
# read must show as the page promises.
# Usage: page_fixture_test.sh PAGE_TEMPLATE [CHROMIUM]; exits 77 (skipped) when Chromium is absent.
# PAGE_TEMPLATE: the built page with "<!-- report data -->" where a run puts its data.
set -euo pipefail
template="$1"
chromium="${2:-/usr/bin/chromium}"
if [ ! -x "$chromium" ]; then
  echo "chromium not found at $chromium: skipped"
  exit 77
fi
fixture="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/page_fixture"
work="$(mktemp -d "${TMPDIR:-/tmp}/corvane-page.XXXXXX")"
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/page_dom.sh"

cp -r "$fixture" "$work/report"
page="$(<"$template")"
marker="<!-- report data -->"
printf '%s%s%s\n' "${page%%"$marker"*}" "$(<"$fixture/data.json")" "${page#*"$marker"}" >"$work/report/index.html"
dom="$(page_dom "$work/report/index.html")"
page_ready "fixture" "$dom"

expect() {
  grep -qF -- "$2" <<<"$dom" || fail "$1: no \"$2\""
}
expect "changes line" '与上次运行相比: 变更 2 个, 新增 1 个, 移除 1 个（上次运行完成于 2026-01-01 09:00:00）'
expect "totals" '不在逻辑图库中的测点'
expect "totals" '<div class="t">人工</div>'
expect "totals" '<div class="t">排除</div>'
expect "unused correction rows" '<td class="num">5</td><td>gone.svg</td><td>x1</td><td>图纸不在本次运行中</td>'
expect "changes" '<td>pumps.svg</td><td>old1</td><td>DCS05.10LAB50AP001</td><td>已确认</td>'
expect "corrected device" '修正表第 3 行'
expect "redundant correction" '修正已多余'
expect "corrected telemetry" '人工，自动结果: DCS05.10LAB10，修正表第 6 行'
expect "stage names" '引脚映射 (键 K1)'
expect "stage names" 'KKS 编码'
expect "stage names" '人工修正'
expect "details" 'data-loaded="1"'
expect "unreadable library files" '<div class="t">SAMA 文件读取失败</div>'
expect "unreadable library files" '<td>sama/domain021/SAMA0210010101.gbp</td><td>这是一个目录</td>'

# Open devices: by class, and among each class the point names the library does not know first; a
# device that changed since the last run is listed even when it needs no attention now.
rows="$(sed -n 's/.*id="device-table"\(.*\)/\1/p' <<<"$dom" | sed 's/<\/table>.*//' |
  grep -o '<tr data-class="[a-z]*"\( data-in-library="false"\)\?' | sed 's/<tr data-class="\([a-z]*\)"/\1/; s/ data-in-library="false"/:not-in-library/' |
  paste -sd ' ')"
[ "$rows" = "missing guessed:not-in-library guessed inferred confirmed:not-in-library confirmed manual excluded" ] ||
  fail "open devices in the order: $rows"
echo "page fixture test passed"

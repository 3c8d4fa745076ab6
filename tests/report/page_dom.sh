# Shared by the report page's browser tests (sourced): page_dom prints a page's DOM after its scripts ran,
# fail ends the test. Needs $chromium and $work.

# A fresh profile keeps every run alike; the virtual time lets the page load its drawing files first.
page_dom() {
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

# Fails unless the page's script finished without an error.
page_ready() {
  grep -q 'data-report-ready="1"' <<<"$2" || fail "$1: the page's script did not finish"
  if grep -q 'data-report-errors="1"' <<<"$2"; then
    fail "$1: script error: $(sed -n 's/.*<pre id="report-errors">\([^<]*\).*/\1/p' <<<"$2")"
  fi
}

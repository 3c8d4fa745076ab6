#!/usr/bin/env bash
# Checks the report page's script for syntax errors with Node.js, before any browser sees it.
# Usage: page_syntax_test.sh APP_JS [NODE]; exits 77 (skipped) when Node.js is absent.
set -euo pipefail
app="$1"
node="${2:-}"
if [ -z "$node" ] || [ ! -x "$node" ]; then
  echo "node not found: skipped"
  exit 77
fi
"$node" --check "$app"
echo "page script syntax ok"

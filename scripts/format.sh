#!/usr/bin/env bash
# Formats the C++ sources with Debian's clang-format 14 and the repository's .clang-format.
#
#   scripts/format.sh            formats every source file in place
#   scripts/format.sh --check    changes nothing; lists the files that differ and exits 1 when any does
#
# Covered: *.cpp *.h *.cc *.hpp under src/ apps/ tests/ bench/ fuzz/, tracked or new (git's ignore rules
# apply, so build trees are left out); fuzz inputs (fuzz/corpus, fuzz/findings) and generated files are not.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

check=0
case "${1:-}" in
  --check) check=1 ;;
  "") ;;
  *)
    echo "usage: scripts/format.sh [--check]" >&2
    exit 64
    ;;
esac

# The layout clang-format writes changes between major versions: only 14 (Debian 12's) is the reference.
clang_format=""
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null && "$candidate" --version | grep -q 'version 14\.'; then
    clang_format="$candidate"
    break
  fi
done
if [[ -z "$clang_format" ]]; then
  echo "format.sh: clang-format 14 not found (scripts/install_deps.sh installs it)" >&2
  exit 2
fi

# Generated sources would be formatted by their generator, not here; none is committed today.
mapfile -d '' -t files < <(git ls-files -z --cached --others --exclude-standard -- \
  'src/*' 'apps/*' 'tests/*' 'bench/*' 'fuzz/*' |
  grep -zE '\.(cpp|h|cc|hpp)$' |
  grep -zEv '^fuzz/(corpus|findings)/|(^|/)generated/|\.generated\.' |
  sort -zu)

# Files deleted in the working tree but still in the index are skipped.
existing=()
for file in "${files[@]}"; do
  if [[ -f "$file" ]]; then existing+=("$file"); fi
done
if [[ ${#existing[@]} -eq 0 ]]; then
  echo "format.sh: no source file found" >&2
  exit 2
fi

if [[ $check -eq 0 ]]; then
  printf '%s\0' "${existing[@]}" | xargs -0 -r -n 20 -P 2 "$clang_format" -i --style=file
  exit 0
fi

# One clang-format process per hundred files (its start costs more than formatting a file): a dry run
# reports each file that differs with a warning naming it.
if ! report="$(printf '%s\0' "${existing[@]}" |
  xargs -0 -r -n 100 "$clang_format" --style=file --dry-run --ferror-limit=1 2>&1)"; then
  echo "$report" >&2
  echo "format.sh: clang-format failed" >&2
  exit 2
fi
mapfile -t differing < <(sed -n 's/:[0-9]*:[0-9]*: warning: code should be clang-formatted.*//p' <<<"$report" |
  sort -u)
if [[ ${#differing[@]} -gt 0 ]]; then
  echo "format.sh: ${#differing[@]} of ${#existing[@]} files differ from clang-format" \
    "(scripts/format.sh formats them):" >&2
  printf '  %s\n' "${differing[@]}" >&2
  exit 1
fi
echo "format.sh: all ${#existing[@]} files are formatted as clang-format writes them"

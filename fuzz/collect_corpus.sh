#!/usr/bin/env bash
# Collects the seed corpus of every fuzz target from the team's fixtures: collect_corpus.sh OUT_DIR [CLI].
# CLI (optional): a built dcs-corvane-cli, used to turn the demo displays into intermediate SVGs.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:?usage: collect_corpus.sh OUT_DIR [CLI]}"
cli="${2:-}"
separator=$'\n#--native--#\n'  # must match kPartSeparator in fuzz/fuzz_support.h
demo="$here/examples/demo_plant"

rm -rf "$out"
mkdir -p "$out"/{svg_load_write_fuzz,native_text_fuzz,sama_sheet_fuzz,tag_rules_fuzz,convert_single_fuzz,process_svg_fuzz}

# Copies each listed file into a target's folder under a name that keeps seeds of equal names apart.
seed() {
  local target="$1" file
  shift
  for file in "$@"; do
    cp -- "$file" "$out/$target/$(printf '%s' "$file" | md5sum | cut -c1-12)_$(basename -- "$file")"
  done
}

mapfile -d '' svgs < <(find "$here/examples" "$here/tests" -type f -iname '*.svg' -print0)
mapfile -d '' natives < <(find "$here/examples" "$here/tests" -type f \( -iname '*.gbp' -o -iname '*.gbw' \) \
  -not -path '*/sama/*' -print0)
mapfile -d '' sheets < <(find "$here/examples" "$here/tests" -type f -path '*/sama/*' -print0)
seed svg_load_write_fuzz "${svgs[@]}"
seed native_text_fuzz "${natives[@]}"
seed sama_sheet_fuzz "${sheets[@]}"
seed process_svg_fuzz "$here"/tests/workbench/golden/*.intermediate.svg

# Tag and name rules: first line is the prefix or element name, the rest the value.
i=0
for case in $'DCS05.\nAI001' $'DCS03\nUNIT1.COM21:PT-101A' $'\n#2.LIT3001' $'dcs05 \n4DCS.FT101' \
  $'path\n10HAD10CP001_XQ01' $'text\nTo(\'泵房.svg\')' $'g\n给水泵A 电机 domain021' $'rect\n@#$ 1号 ABC.svg' \
  $'DCS05.\nDROP12.SH0034' $'\nCOM021 控制站 21'; do
  printf '%s' "$case" > "$out/tag_rules_fuzz/case$((i++))"
done

# Step 1: each demo display followed by its native file of the same name (or none).
for svg in "$demo"/svg/*.svg; do
  stem="$(basename "$svg" .svg)"
  native="$(find "$demo/project" -maxdepth 1 -type f \( -name "$stem.gbp" -o -name "$stem.gbw" \) | head -n1)"
  { cat -- "$svg"; printf '%s' "$separator"; [ -n "$native" ] && cat -- "$native"; } \
    > "$out/convert_single_fuzz/$stem.seed"
done

# Step 2: the demo displays as the translator writes them.
if [ -n "$cli" ] && [ -x "$cli" ]; then
  mid="$(mktemp -d)"
  "$cli" step1 --svg-dir "$demo/svg" --gbp-dir "$demo/project" --out-dir "$mid" --jump-prefix displays/ \
    >/dev/null 2>&1 || true
  find "$mid" -type f -name '*.svg' -print0 | while IFS= read -r -d '' f; do seed process_svg_fuzz "$f"; done
  rm -rf "$mid"
fi

for target in "$out"/*/; do
  echo "$(basename "$target"): $(find "$target" -type f | wc -l) seeds"
done

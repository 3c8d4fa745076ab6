#!/usr/bin/env bash
# Collects the seed corpus of every fuzz target from the synthetic plant, the demo plant and the test fixtures:
# collect_corpus.sh OUT_DIR [CLI] [PLANT].
# CLI (optional): a built dcs-corvane-cli, used to turn the displays into intermediate SVGs.
# PLANT (optional): a plant written by bench/generate_plant.py (the small profile), whose displays, native
# files, library sheets and, through CLI, intermediates become seeds as well.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:?usage: collect_corpus.sh OUT_DIR [CLI]}"
cli="${2:-}"
plant="${3:-}"
separator=$'\n#--native--#\n'  # must match kPartSeparator in fuzz/fuzz_support.h
demo="$here/examples/demo_plant"

rm -rf "$out"
mkdir -p "$out"/{svg_load_write_fuzz,native_text_fuzz,sama_sheet_fuzz,tag_rules_fuzz,convert_single_fuzz}
mkdir -p "$out"/{process_svg_fuzz,translate_drawing_fuzz,inject_drawing_fuzz,correction_table_fuzz}

# Copies each listed file into a target's folder under a name that keeps seeds of equal names apart.
seed() {
  local target="$1" file
  shift
  for file in "$@"; do
    cp -- "$file" "$out/$target/$(printf '%s' "$file" | md5sum | cut -c1-12)_$(basename -- "$file")"
  done
}

# The plant's drawings without their pipe layers and native lines: every device, bar, text and jump stays,
# at a third of the size, so that the step-level targets run several times faster on them.
trimmed=""
if [ -n "$plant" ]; then
  trimmed="$(mktemp -d)"
  python3 - "$plant" "$trimmed" <<'PY'
import re, shutil, sys
from pathlib import Path
plant, out = Path(sys.argv[1]), Path(sys.argv[2])
for f in list((plant / "svg").glob("*.svg")) + [p for p in (plant / "project").rglob("*.gb[pw]")
                                                 if "sama" not in p.parts]:
    target = out / f.relative_to(plant)
    target.parent.mkdir(parents=True, exist_ok=True)
    data = f.read_bytes()
    data = re.sub(rb'<g id="layer\d+"[^>]*>.*?</g>\n?', b"", data, flags=re.S)
    data = re.sub(rb'<line [^>]*/>\n?', b"", data)
    target.write_bytes(data)
PY
fi
roots=("$here/examples" "$here/tests")
[ -n "$trimmed" ] && roots+=("$trimmed")
mapfile -d '' svgs < <(find "${roots[@]}" -type f -iname '*.svg' -print0)
mapfile -d '' natives < <(find "${roots[@]}" -type f \( -iname '*.gbp' -o -iname '*.gbw' \) \
  -not -path '*/sama/*' -print0)
[ -n "$plant" ] && roots+=("$plant")
mapfile -d '' sheets < <(find "${roots[@]}" -type f -path '*/sama/*' -print0)
seed svg_load_write_fuzz "${svgs[@]}"
seed native_text_fuzz "${natives[@]}"
seed sama_sheet_fuzz "${sheets[@]}"
seed process_svg_fuzz "$here"/tests/workbench/golden/*.intermediate.svg
seed inject_drawing_fuzz "$here"/tests/workbench/golden/*.intermediate.svg

# Tag and name rules: first line is the prefix or element name, the rest the value.
i=0
for case in $'DCS05.\nAI001' $'DCS03\nUNIT1.COM21:PT-101A' $'\n#2.LIT3001' $'dcs05 \n4DCS.FT101' \
  $'path\n10HAD10CP001_XQ01' $'text\nTo(\'泵房.svg\')' $'g\n给水泵A 电机 domain021' $'rect\n@#$ 1号 ABC.svg' \
  $'DCS05.\nDROP12.SH0034' $'\nCOM021 控制站 21'; do
  printf '%s' "$case" > "$out/tag_rules_fuzz/case$((i++))"
done

# Point names of the plant's native files as tag-rule values under the plant's and other prefixes.
if [ -n "$plant" ]; then
  prefixes=("DCS1." "UNIT1:" "" "DCS05" "path")
  i=0
  while IFS= read -r word; do
    printf '%s\n%s' "${prefixes[$((i % ${#prefixes[@]}))]}" "$word" >"$out/tag_rules_fuzz/plant$((i++))"
  done < <(find "$plant/project" -maxdepth 2 -type f \( -name '*.gbp' -o -name '*.gbw' \) -exec cat {} + |
    grep -aoE '(IF\(\(|\$W=|\$S=|@@0@@|paras=)[^@;)|]+' | sort -u | head -n 200)
fi

# Step 1: each display followed by its native file of the same name (or none).
pair_seeds() {
  local svg_dir="$1" project="$2" svg stem native
  for svg in "$svg_dir"/*.svg; do
    stem="$(basename "$svg" .svg)"
    native="$(find "$project" -maxdepth 2 -type f \( -name "$stem.gbp" -o -name "$stem.gbw" \) | head -n1)"
    for target in convert_single_fuzz translate_drawing_fuzz; do
      { cat -- "$svg"; printf '%s' "$separator"; if [ -n "$native" ]; then cat -- "$native"; fi; } \
        >"$out/$target/$(printf '%s' "$svg" | md5sum | cut -c1-12)_$stem.seed"
    done
  done
}
pair_seeds "$demo/svg" "$demo/project"
[ -n "$trimmed" ] && pair_seeds "$trimmed/svg" "$trimmed/project"

# Step 2: the displays as the translator writes them.
intermediates() {
  local svg_dir="$1" project="$2" mid
  mid="$(mktemp -d)"
  "$cli" step1 --svg-dir "$svg_dir" --gbp-dir "$project" --out-dir "$mid" --jump-prefix displays/ \
    >/dev/null 2>&1 || true
  find "$mid" -type f -name '*.svg' -print0 | while IFS= read -r -d '' f; do
    seed process_svg_fuzz "$f"
    seed inject_drawing_fuzz "$f"
    seed svg_load_write_fuzz "$f"
  done
  rm -rf "$mid"
}
if [ -n "$cli" ] && [ -x "$cli" ]; then
  intermediates "$demo/svg" "$demo/project"
  [ -n "$trimmed" ] && intermediates "$trimmed/svg" "$trimmed/project"
fi
[ -n "$trimmed" ] && rm -rf "$trimmed"

for target in "$out"/*/; do
  echo "$(basename "$target"): $(find "$target" -type f | wc -l) seeds"
done

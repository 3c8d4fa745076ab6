# Compares what a Windows run wrote with the Linux tool's outputs: the same file names in each step's
# folder, and every file the Linux bytes with each line feed written as carriage return and line feed.
# Sourced, not run.

# compare_outputs LINUX_DIR WINDOWS_DIR LABEL: for steps 1 and 2; returns non-zero on a difference.
compare_outputs() {
  local linux_dir="$1" windows_dir="$2" label="$3" failures=0 step linux_names windows_names name
  for step in 1 2; do
    linux_names="$(cd "$linux_dir/$step" && ls)"
    windows_names="$(cd "$windows_dir/$step" && ls)"
    if [[ "$linux_names" != "$windows_names" ]]; then
      echo "$label: step $step wrote other files on Windows:" >&2
      diff <(echo "$linux_names") <(echo "$windows_names") >&2 || true
      failures=$((failures + 1))
      continue
    fi
    while IFS= read -r name; do
      if ! perl -pe 's/\n/\r\n/g' "$linux_dir/$step/$name" | cmp -s - "$windows_dir/$step/$name"; then
        echo "$label: step $step, $name: not the Linux output with CRLF line ends" >&2
        failures=$((failures + 1))
      fi
    done <<<"$linux_names"
  done
  [[ $failures -eq 0 ]]
}

# linux_reference PLANT OUT: the Linux tool's full pipeline over PLANT with the built-in defaults,
# into OUT/1 and OUT/2 (builds the Linux tool when it is missing).
linux_reference() {
  local plant="$1" out="$2" linux_cli="$here/build/bin/dcs-corvane-cli"
  [[ -x "$linux_cli" ]] || "$here/scripts/build.sh" -DCORVANE_BUILD_GUI=OFF >&2
  "$linux_cli" pipeline --svg-dir "$plant/svg" --gbp-dir "$plant/project" --mid-dir "$out/1" \
    --sama-dir "$plant/project" --out-dir "$out/2" --jump-prefix= --prefix DCS05. --pinyin --no-report >"$out.log"
}

# Shared by the scripts that build Windows libraries from Debian's source packages
# (scripts/windows_deps.sh, scripts/windows_qt.sh). Sourced, not run; the caller sets `here` (the
# project root) and `log_name`.

host=x86_64-w64-mingw32
toolchain="$here/cmake/mingw-w64-x86_64.cmake"
jobs="${CORVANE_JOBS:-2}"
cache_root="${CORVANE_WIN_DEPS_CACHE:-$HOME/.cache/dcs-corvane/win-deps}"
sources="$cache_root/sources"

log() { echo "${log_name:-windows}: $*" >&2; }

# Installs the Debian packages named that are missing, and only those: the installed ones keep their
# versions (the Windows builds compare qt6-base-dev and icu-devtools with the source packages).
install_missing_packages() {
  local missing=() sudo="" p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q ' installed$' || missing+=("$p")
  done
  [[ ${#missing[@]} -eq 0 ]] && return
  log "installing ${missing[*]}"
  [[ $(id -u) -eq 0 ]] || sudo=sudo
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends \
    "${missing[@]}" >&2
}

# The cross compilers, Wine to run what they build, and dpkg-dev for apt-get source.
install_windows_packages() {
  install_missing_packages g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
    wine64 dpkg-dev icu-devtools cmake ninja-build pkg-config perl "$@"
}

# The cache folder of one build: "$cache_root/<prefix-name><key>", the key being the start of the SHA-256 of
# what names its inputs: SOURCES (source versions), the cross compiler's version, RECIPE (the recipe number
# and options; raise it when anything else of the build changes) and the toolchain file.
cache_prefix() {
  local prefix_name="$1" sources_text="$2" recipe_text="$3" key_text
  key_text="$(echo "$sources_text"
    "$host-g++-posix" -dumpfullversion
    echo "$recipe_text"
    cat "$toolchain")"
  echo "$cache_root/$prefix_name$(printf '%s' "$key_text" | sha256sum | cut -c1-16)"
}

# Ends the calling script with the prefix as its last line when that build is complete.
exit_if_cached() {
  if [[ -f "$1/.complete" ]]; then
    log "cached in $1"
    echo "$1"
    exit 0
  fi
}

# Prints the deb-src entries that the deb entries of the apt source files named lack, each made from its
# deb entry (same addresses, suites, components and options): KIND "sources" gives those of the deb822
# files (*.sources) as stanzas, "list" those of the one-line files as lines. An entry whose addresses and
# suites all have a deb-src entry already is left out, as are disabled stanzas and cdrom entries.
deb_src_entries() {
  local kind="$1"
  shift
  awk -v want="$kind" '
    function norm(uri) { sub(/\/+$/, "", uri); return uri }
    function has_type(types, type,   n, t, i) {
      n = split(types, t, /[ \t]+/)
      for (i = 1; i <= n; i++) if (t[i] == type) return 1
      return 0
    }
    # Every "address suite" pair of an entry, one per line.
    function pairs(uris, suites,   nu, ns, u, s, i, j, out) {
      nu = split(uris, u, /[ \t]+/); ns = split(suites, s, /[ \t]+/); out = ""
      for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++) out = out norm(u[i]) " " s[j] "\n"
      return out
    }
    function mark_covered(keys,   n, k, i) {
      n = split(keys, k, "\n")
      for (i = 1; i <= n; i++) if (k[i] != "") covered[k[i]] = 1
    }
    function add_candidate(fmt, keys, text) {
      cand[++ncand] = text; cand_fmt[ncand] = fmt; cand_keys[ncand] = keys
    }
    function end_stanza() {
      if (field["types"] != "" && tolower(field["enabled"]) != "no") {
        keys = pairs(field["uris"], field["suites"])
        if (has_type(field["types"], "deb-src")) mark_covered(keys)
        else if (has_type(field["types"], "deb") && field["uris"] !~ /^cdrom:/)
          add_candidate("sources", keys, stanza)
      }
      split("", field); stanza = ""; name = ""
    }
    FNR == 1 { if (deb822) end_stanza(); deb822 = FILENAME ~ /\.sources$/ }
    deb822 && /^[ \t]*#/ { next }
    deb822 && /^[ \t]*$/ { end_stanza(); next }
    deb822 && /^[ \t]/ {
      if (name != "types") stanza = stanza $0 "\n"
      if (name != "") field[name] = field[name] " " $0
      next
    }
    deb822 {
      name = tolower(substr($0, 1, index($0, ":") - 1)); value = substr($0, index($0, ":") + 1)
      gsub(/^[ \t]+|[ \t]+$/, "", value); field[name] = value
      stanza = stanza (name == "types" ? "Types: deb-src" : $0) "\n"
      next
    }
    {
      line = $0; sub(/#.*/, "", line)
      n = split(line, f, /[ \t]+/); i = (f[1] == "") ? 2 : 1
      type = f[i++]
      if (type != "deb" && type != "deb-src") next
      if (substr(f[i], 1, 1) == "[") while (i <= n && f[i] !~ /\]$/) i++
      if (substr(f[i], 1, 1) == "[" || f[i] ~ /\]$/) i++
      if (i + 1 > n) next
      keys = pairs(f[i], f[i + 1])
      if (type == "deb-src") mark_covered(keys)
      else if (f[i] !~ /^cdrom:/) {
        sub(/deb/, "deb-src", line); sub(/[ \t]+$/, "", line)
        add_candidate("list", keys, line "\n")
      }
    }
    END {
      if (deb822) end_stanza()
      for (c = 1; c <= ncand; c++) {
        n = split(cand_keys[c], k, "\n"); open = 0
        for (i = 1; i <= n; i++) if (k[i] != "" && !(k[i] in covered)) open = 1
        if (!open) continue
        mark_covered(cand_keys[c])
        if (cand_fmt[c] == want) printf "%s%s", (printed++ && want == "sources") ? "\n" : "", cand[c]
      }
    }
  ' "$@"
}

# apt-get source needs deb-src entries for the suites the machine installs from. They are made from the
# machine's own deb entries in apt's configuration folder ETC (default /etc/apt) into
# sources.list.d/corvane-deb-src.sources and .list, which are made again on every call (a changed mirror
# is followed; a file no longer needed goes), and apt's lists are updated when either changed.
ensure_deb_src() {
  local etc="${1:-/etc/apt}" files=() file kind text target changed=0 sudo=""
  for file in "$etc/sources.list" "$etc"/sources.list.d/*.list "$etc"/sources.list.d/*.sources; do
    if [[ -f "$file" && "${file##*/}" != corvane-deb-src.* ]]; then files+=("$file"); fi
  done
  if [[ ${#files[@]} -eq 0 ]]; then
    log "no apt source file in $etc to make deb-src entries from"
    exit 1
  fi
  [[ $(id -u) -eq 0 ]] || sudo=sudo
  for kind in sources list; do
    text="$(deb_src_entries "$kind" "${files[@]}")"
    target="$etc/sources.list.d/corvane-deb-src.$kind"
    if [[ -z "$text" ]]; then
      if [[ -e "$target" ]]; then $sudo rm -f "$target" && changed=1; fi
      continue
    fi
    text="$(printf '%s\n' "# deb-src entries for apt-get source, made from this machine's deb entries" \
      "# (DCS Corvane's Windows build scripts make this file again on every run)." "$text")"
    if [[ -f "$target" && "$(cat "$target")" == "$text" ]]; then continue; fi
    log "writing $target for apt-get source"
    printf '%s\n' "$text" | $sudo tee "$target" >/dev/null
    changed=1
  done
  if ! grep -qsi '^Types:.*deb-src\|^[[:blank:]]*deb-src[[:blank:]]' "${files[@]}" \
    "$etc"/sources.list.d/corvane-deb-src.*; then
    log "no deb entry in $etc to make deb-src entries from"
    exit 1
  fi
  [[ $changed -eq 0 ]] || $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
}

# Downloads each source package named into $sources and records its version in version_of: the newest
# version of the machine's Debian suites that the mirror serves (the one a fresh machine installs for
# Linux), else the next older. A package the mirror serves in no version stops the script.
declare -A version_of=()
download_sources() {
  mkdir -p "$sources"
  local source version
  for source in "$@"; do
    for version in $(apt-cache showsrc "$source" | awk '/^Version:/ {print $2}' | sort -urV); do
      if [[ -f "$sources/${source}_${version#*:}.dsc" ]] ||
        (cd "$sources" && apt-get source --download-only -qq "$source=$version" >/dev/null 2>&1); then
        version_of[$source]="$version"
        break
      fi
    done
    [[ -n "${version_of[$source]:-}" ]] || { log "cannot download the source package $source"; exit 1; }
  done
}

# Runs a command with its output in the step's log file in $work, shown only when the command fails.
quiet() {
  local step_log="$work/$1.log"
  shift
  if ! "$@" >>"$step_log" 2>&1; then
    tail -n 40 "$step_log" >&2
    log "failed: $* (full output in $step_log)"
    exit 1
  fi
}

# Unpacks one downloaded source package in $work with Debian's patches applied; prints its folder.
fetch() {
  local source="$1" version="${version_of[$1]}"
  rm -rf "$source-src"
  quiet "unpack-$source" dpkg-source -x "$sources/${source}_${version#*:}.dsc" "$source-src"
  echo "$source-src"
}

# Whether a library is still to build in $work (announces it when it is), and its stamp when built:
# a build that stopped half-way resumes with the libraries not yet stamped.
todo() {
  [[ -f "$work/$1.done" ]] && return 1
  log "$1 ${version_of[$1]}"
}
done_with() { touch "$work/$1.done"; }

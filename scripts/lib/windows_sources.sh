# Shared by the scripts that build Windows libraries from Debian's source packages
# (scripts/windows_deps.sh, scripts/windows_qt.sh). Sourced, not run; the caller sets `here` (the
# project root) and `log_name`.

host=x86_64-w64-mingw32
toolchain="$here/cmake/mingw-w64-x86_64.cmake"
jobs="${CORVANE_JOBS:-2}"
cache_root="${CORVANE_WIN_DEPS_CACHE:-$HOME/.cache/dcs-corvane/win-deps}"
sources="$cache_root/sources"

log() { echo "${log_name:-windows}: $*" >&2; }

# Installs the Debian packages named that are missing.
install_missing_packages() {
  local missing=() sudo=""
  for p in "$@"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
  [[ ${#missing[@]} -eq 0 ]] && return
  [[ $(id -u) -eq 0 ]] || sudo=sudo
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends \
    "$@" >&2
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

# apt-get source needs a deb-src entry for the suites the machine already installs from.
ensure_deb_src() {
  if grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then return; fi
  log "adding deb-src entries for apt-get source"
  local sudo=""
  [[ $(id -u) -eq 0 ]] || sudo=sudo
  $sudo tee /etc/apt/sources.list.d/corvane-deb-src.sources >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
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

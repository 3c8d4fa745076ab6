#!/usr/bin/env bash
# Builds the Windows (MinGW-w64, x86_64) static libraries of expat, PCRE2, ICU, {fmt} and GoogleTest
# from Debian's source packages (the suite's versions, as for Linux), into a cache folder keyed by
# those versions and by the build recipe. Prints the install prefix as its last line.
#
#   scripts/windows_deps.sh            build what is missing, print the prefix
#   CORVANE_WIN_DEPS_CACHE=DIR         cache root (default ~/.cache/dcs-corvane/win-deps)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${CORVANE_JOBS:-2}"
host=x86_64-w64-mingw32
toolchain="$here/cmake/mingw-w64-x86_64.cmake"

log() { echo "windows_deps: $*" >&2; }

# The cross compilers, Wine to run what they build, and dpkg-dev for apt-get source; skips what is present.
install_windows_packages() {
  local packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 dpkg-dev
    icu-devtools cmake ninja-build pkg-config perl)
  local missing=() sudo=""
  for p in "${packages[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
  [[ ${#missing[@]} -eq 0 ]] && return
  [[ $(id -u) -eq 0 ]] || sudo=sudo
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends \
    "${missing[@]}" >&2
}

# apt-get source needs a deb-src entry for the suites the machine already installs from.
ensure_deb_src() {
  if grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then return; fi
  log "adding deb-src entries for apt-get source"
  local sudo=""
  [[ $(id -u) -eq 0 ]] || sudo=sudo
  $sudo tee /etc/apt/sources.list.d/corvane-deb-src.sources >/dev/null <<'EOF'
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
EOF
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
}

# Downloads each source package into the cache's sources folder: the newest version of the machine's
# Debian suites that the mirror serves (the one a fresh machine installs for Linux), else the next older.
install_windows_packages
ensure_deb_src
cache_root="${CORVANE_WIN_DEPS_CACHE:-$HOME/.cache/dcs-corvane/win-deps}"
sources="$cache_root/sources"
mkdir -p "$sources"
declare -A version_of=()
for source in expat pcre2 icu fmtlib googletest; do
  for version in $(apt-cache showsrc "$source" | awk '/^Version:/ {print $2}' | sort -urV); do
    if [[ -f "$sources/${source}_${version#*:}.dsc" ]] ||
      (cd "$sources" && apt-get source --download-only -qq "$source=$version" >/dev/null 2>&1); then
      version_of[$source]="$version"
      break
    fi
  done
  [[ -n "${version_of[$source]:-}" ]] || { log "cannot download the source package $source"; exit 1; }
done

# The key names every input that changes the built libraries: versions, compiler, the recipe (raise
# `recipe` when a build option below changes) and the toolchain file.
recipe=2
key_text="$(for s in expat pcre2 icu fmtlib googletest; do echo "$s=${version_of[$s]}"; done
  "$host-g++-posix" -dumpfullversion
  echo "recipe=$recipe"
  cat "$toolchain")"
key="$(printf '%s' "$key_text" | sha256sum | cut -c1-16)"
prefix="$cache_root/$key"
if [[ -f "$prefix/.complete" ]]; then
  log "cached in $prefix"
  echo "$prefix"
  exit 0
fi

# A build that stopped half-way resumes: each finished library leaves a stamp in the work folder.
work="$cache_root/work-$key"
mkdir -p "$work" "$prefix"
cd "$work"
start=$SECONDS

# Runs a command with its output in the step's log file, shown only when the command fails.
quiet() {
  local step_log="$work/$1.log"
  shift
  if ! "$@" >>"$step_log" 2>&1; then
    tail -n 40 "$step_log" >&2
    log "failed: $* (full output in $step_log)"
    exit 1
  fi
}

# Unpacks one downloaded source package with Debian's patches applied; prints its folder.
fetch() {
  local source="$1" version="${version_of[$1]}"
  rm -rf "$source-src"
  quiet "unpack-$source" dpkg-source -x "$sources/${source}_${version#*:}.dsc" "$source-src"
  echo "$source-src"
}

cmake_build() {
  local src="$1" build="$2"
  shift 2
  rm -rf "$build"
  quiet "$build" cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
  quiet "$build" cmake --build "$build" -j "$jobs"
  quiet "$build" cmake --install "$build"
}

# Whether a library is still to build (announces it when it is).
todo() {
  [[ -f "$work/$1.done" ]] && return 1
  log "$1 ${version_of[$1]}"
}
done_with() { touch "$work/$1.done"; }

if todo expat; then
  dir="$(fetch expat)"
  # Debian's security patches test "XML_DTD == 1", which only its autotools build defines as 1.
  sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' "$dir/expat/expat_config.h.cmake"
  cmake_build "$dir/expat" build-expat -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
    -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_SHARED_LIBS=OFF
  done_with expat
fi

if todo pcre2; then
  dir="$(fetch pcre2)"
  cmake_build "$dir" build-pcre2 -DPCRE2_SUPPORT_JIT=ON -DPCRE2_SUPPORT_UNICODE=ON -DPCRE2_BUILD_PCRE2GREP=OFF \
    -DPCRE2_BUILD_TESTS=OFF -DPCRE2_BUILD_PCRE2_8=ON -DPCRE2_BUILD_PCRE2_16=OFF -DPCRE2_BUILD_PCRE2_32=OFF
  done_with pcre2
fi

if todo fmtlib; then
  dir="$(fetch fmtlib)"
  cmake_build "$dir" build-fmt -DFMT_DOC=OFF -DFMT_TEST=OFF
  done_with fmtlib
fi

if todo googletest; then
  dir="$(fetch googletest)"
  cmake_build "$dir" build-gtest -DBUILD_GMOCK=OFF
  done_with googletest
fi

# The items of ICU's data that the program does not need, one a line: every locale, collation,
# break-iteration, time-zone, currency, unit and number-spelling bundle, every converter but GBK
# (windows-936-2000 and the table it extends) and GB18030, the Greek and English transliterations
# (translit/root.res holds all the rules, Han-Latin and Latin-ASCII among them), confusables, string
# preparation and character names. Kept: the root bundles, converter aliases, normalization and the
# small supplemental tables.
unneeded_icu_data() {
  awk '
    /\// { if ($0 != "translit/root.res") print; next }
    /\.cnv$/ { if ($0 !~ /^(windows-936-2000|ibm-1386_P100-2001|gb18030)\.cnv$/) print; next }
    /\.(cfu|spp)$/ || /^unames\.icu$/ { print; next }
    /^(root|pool|res_index)\.res$/ { next }
    /^[a-z][a-z][a-z]?(_[A-Za-z0-9]+)*\.res$/ { print }
  ' "$1"
}

# ICU: the Linux package icu-devtools (the same ICU version) gives the tools that package the data, in
# the place of a host build of ICU. Debian's source holds ICU's data as one prebuilt archive; it is cut
# down to what the program needs, and the Windows build compiles the common and i18n libraries and
# links that data in statically.
if todo icu; then
  dir="$(fetch icu)"
  icu_src="$work/$dir/source"
  icu_version="$(dpkg-query -W -f='${Version}' icu-devtools)"
  if [[ "${icu_version%%-*}" != "${version_of[icu]%%-*}" ]]; then
    log "icu-devtools $icu_version does not match the ICU source ${version_of[icu]}"
    exit 1
  fi
  rm -rf icu-tools icu-win
  mkdir -p icu-tools/config icu-tools/bin icu-tools/lib icu-win
  # What ICU's cross build reads from a host build: the tools (in /usr/bin and /usr/sbin, so gathered
  # in one folder) and how to start them.
  for tool in $(dpkg -L icu-devtools | grep -E '/s?bin/.'); do ln -s "$tool" icu-tools/bin/; done
  printf '%s\n' "CROSS_ICU_VERSION=${icu_version%%-*}" "TOOLEXEEXT=" 'TOOLBINDIR=$(cross_buildroot)/bin' \
    'TOOLLIBDIR=$(cross_buildroot)/lib' "INVOKE=" "PKGDATA_INVOKE=" >icu-tools/config/icucross.mk
  printf '%s\n' "CURR_FULL_DIR?=\$(shell pwd | sed 's/ /\\\\ /g')" >icu-tools/config/icucross.inc
  # The package name inside the archive comes from its file name, so the cut-down one keeps the name.
  archive="$(ls "$icu_src"/data/in/icudt*l.dat)"
  mkdir -p icu-kept
  quiet icu-data icu-tools/bin/icupkg --list -o "$work/icu-items.txt" "$archive"
  unneeded_icu_data "$work/icu-items.txt" >"$work/icu-unneeded.txt"
  quiet icu-data icu-tools/bin/icupkg --remove "$work/icu-unneeded.txt" "$archive" "icu-kept/${archive##*/}"
  mv "icu-kept/${archive##*/}" "$archive"
  log "ICU data: $(($(wc -l <"$work/icu-items.txt") - $(wc -l <"$work/icu-unneeded.txt"))) of" \
    "$(wc -l <"$work/icu-items.txt") items kept ($(du -k "$archive" | cut -f1) KiB)"
  # The parts of ICU the program does not use (collation, formatting, regular expressions, break
  # iteration, IDNA) compile to nothing, which saves much of the build time.
  icu_switches="-DUCONFIG_NO_COLLATION=1 -DUCONFIG_NO_FORMATTING=1 -DUCONFIG_NO_REGULAR_EXPRESSIONS=1"
  icu_switches+=" -DUCONFIG_NO_BREAK_ITERATION=1 -DUCONFIG_NO_IDNA=1"
  (cd icu-win &&
    quiet icu-win env CPPFLAGS="$icu_switches" CFLAGS=-O2 CXXFLAGS=-O2 "$icu_src/configure" --host="$host" \
      --with-cross-build="$work/icu-tools" --prefix="$prefix" --disable-shared --enable-static \
      --with-data-packaging=static --disable-tools --disable-extras --disable-icuio --disable-layoutex \
      --disable-tests --disable-samples CC="$host-gcc-posix" CXX="$host-g++-posix" &&
    quiet icu-win make -j "$jobs" &&
    quiet icu-win make install)
  # The Linux pkgdata names the data library in the Linux way and installs it among the programs.
  cp icu-win/lib/sicudt.a "$prefix/lib/libsicudt.a"
  rm -f "$prefix/bin/sicudt.a"
  # ICU's configure passes only its own switches on to uconfig.h; the program must see these too.
  uconfig="$prefix/include/unicode/uconfig.h"
  { for switch in $icu_switches; do switch="${switch#-D}" && echo "#define ${switch%=*} ${switch#*=}"; done
    cat "$uconfig"; } >"$uconfig.new"
  mv "$uconfig.new" "$uconfig"
  # The names under which CMake's FindICU looks for the libraries; ICU names its static Windows
  # libraries with an "s" in front.
  for lib in uc in dt; do ln -sf "libsicu$lib.a" "$prefix/lib/libicu$lib.a"; done
  done_with icu
fi

touch "$prefix/.complete"
cd "$cache_root"
rm -rf "$work"
log "built in $((SECONDS - start)) s into $prefix"
echo "$prefix"

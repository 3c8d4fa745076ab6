#!/usr/bin/env bash
# Builds the Windows (MinGW-w64, x86_64) static libraries of expat, PCRE2, ICU, {fmt} and GoogleTest
# from Debian's source packages (the suite's versions, as for Linux), into a cache folder keyed by
# those versions and by the build recipe. Prints the install prefix as its last line.
#
#   scripts/windows_deps.sh            build what is missing, print the prefix
#   CORVANE_WIN_DEPS_CACHE=DIR         cache root (default ~/.cache/dcs-corvane/win-deps)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
log_name=windows_deps
source "$here/scripts/lib/windows_sources.sh"

install_windows_packages
ensure_deb_src
download_sources expat pcre2 icu fmtlib googletest

# The key names every input that changes the built libraries: versions, compiler, the recipe (raise
# `recipe` when a build option below changes) and the toolchain file.
recipe=2
prefix="$(cache_prefix "" "$(for s in expat pcre2 icu fmtlib googletest; do echo "$s=${version_of[$s]}"; done)" \
  "recipe=$recipe")"
exit_if_cached "$prefix"
key="${prefix##*/}"

# A build that stopped half-way resumes: each finished library leaves a stamp in the work folder.
work="$cache_root/work-$key"
mkdir -p "$work" "$prefix"
cd "$work"
start=$SECONDS

cmake_build() {
  local src="$1" build="$2"
  shift 2
  rm -rf "$build"
  quiet "$build" cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
  quiet "$build" cmake --build "$build" -j "$jobs"
  quiet "$build" cmake --install "$build"
}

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

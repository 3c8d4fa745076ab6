# Collects the licence texts of everything the Windows zip ships or links in (Qt, Qt SVG, the MinGW-w64
# and GCC runtimes, ICU, expat, PCRE2, {fmt}, nlohmann/json, CLI11) into one folder, with a README.txt
# saying which file covers what. Sourced by scripts/windows_package.sh after scripts/lib/windows_sources.sh;
# the texts come from the very sources the build used: the source packages in the cache, the vendored
# Qt SVG archive and the copyright files of the Debian packages whose files are compiled in.

# Prints one file of a source package's upstream archive: the shortest path inside it that ends in NAME.
upstream_file() {
  local source="$1" name="$2" version archive member
  version="${version_of[$source]#*:}"
  archive="$(ls "$sources/${source}_${version%-*}".orig.tar.* | head -n1)"
  member="$(tar -tf "$archive" | awk -v tail="/$name" '
    substr($0, length($0) - length(tail) + 1) == tail && (best == "" || length($0) < length(best)) { best = $0 }
    END { print best }')"
  [[ -n "$member" ]] || { log "no $name in $archive"; exit 1; }
  tar -xOf "$archive" "$member"
}

# Writes text with CRLF line ends (and UTF-8's byte-order mark when asked), as Notepad reads it.
as_windows_text() {
  [[ "${1:-}" == --bom ]] && printf '\xef\xbb\xbf'
  perl -pe 's/\r?\n/\r\n/'
}

# Fills DEST with the licence texts and README.txt.
copy_licenses() {
  local dest="$1" qtsvg_archive="$here/third_party/qtsvg-6.4.2.tar.gz"
  download_sources expat pcre2 icu fmtlib qt6-base
  mkdir -p "$dest"
  # Qt base carries the same LGPL and GPL texts as Qt SVG (checked byte for byte for 6.4.2).
  tar -xOzf "$qtsvg_archive" qtsvg-6.4.2/LICENSES/LGPL-3.0-only.txt | as_windows_text >"$dest/Qt-LGPL-3.0.txt"
  tar -xOzf "$qtsvg_archive" qtsvg-6.4.2/LICENSES/GPL-3.0-only.txt | as_windows_text >"$dest/GPL-3.0.txt"
  tar -xOzf "$qtsvg_archive" qtsvg-6.4.2/src/svg/XSVG_LICENSE.txt | as_windows_text >"$dest/Qt-SVG-XSVG.txt"
  local qt_debian="$sources/qt6-base_${version_of[qt6-base]#*:}.debian.tar.xz"
  tar -xOJf "$qt_debian" debian/copyright | as_windows_text >"$dest/Qt-base-copyright.txt"
  as_windows_text </usr/share/doc/gcc-mingw-w64-base/copyright >"$dest/GCC-runtime.txt"
  as_windows_text </usr/share/doc/mingw-w64-x86-64-dev/copyright >"$dest/MinGW-w64-runtime.txt"
  upstream_file icu LICENSE | as_windows_text >"$dest/ICU.txt"
  upstream_file expat 'expat/COPYING' | as_windows_text >"$dest/expat.txt"
  upstream_file pcre2 LICENCE | as_windows_text >"$dest/PCRE2.txt"
  upstream_file fmtlib LICENSE.rst | as_windows_text >"$dest/fmt.txt"
  as_windows_text </usr/share/doc/nlohmann-json3-dev/copyright >"$dest/nlohmann-json.txt"
  as_windows_text </usr/share/doc/libcli11-dev/copyright >"$dest/CLI11.txt"
  licenses_readme | as_windows_text --bom >"$dest/README.txt"
}

# The upstream version of an installed Debian package (header-only libraries are compiled in from these).
debian_upstream_version() {
  local version
  version="$(dpkg-query -W -f='${Version}' "$1")"
  version="${version#*:}"
  echo "${version%-*}"
}

# The folder's README.txt: which file covers which part of the program.
licenses_readme() {
  local qt="${version_of[qt6-base]}"
  cat <<EOF
DCS Corvane 随附的开源组件及其许可证

本程序由 DCS Corvane 开发组编写，使用了下列开源组件。各文件所对应的组件：

Qt-LGPL-3.0.txt        Qt ${qt%%+*}：Qt6Core.dll、Qt6Gui.dll、Qt6Widgets.dll、Qt6Svg.dll 及 platforms、styles、
                       imageformats 文件夹中的插件，按 GNU LGPL 3.0 使用（以动态库形式随附，可自行替换）
GPL-3.0.txt            GNU GPL 3.0 全文：LGPL 3.0 是它的附加条款；GCC 运行库亦按它（加运行库例外）发布
Qt-base-copyright.txt  Qt 基础模块源码各部分的版权与许可，包括编入 Qt6Core.dll、Qt6Gui.dll 的 zlib、libpng、
                       FreeType、HarfBuzz、PCRE2、double-conversion、md4c 等（Debian qt6-base ${qt} 源码包的版权文件）
Qt-SVG-XSVG.txt        Qt SVG 中源自 XSVG 的部分（Qt6Svg.dll）
GCC-runtime.txt        libstdc++-6.dll、libgcc_s_seh-1.dll：GPL 3.0 加 GCC 运行库例外（GCC Runtime Library Exception）
MinGW-w64-runtime.txt  libwinpthread-1.dll 及编入各 .exe 的 MinGW-w64 运行库
ICU.txt                ICU ${version_of[icu]%-*}（编入 dcs-corvane.exe 与 dcs-corvane-cli.exe）
expat.txt              expat ${version_of[expat]%-*}（编入两个 .exe）
PCRE2.txt              PCRE2 ${version_of[pcre2]%-*}（编入两个 .exe）
fmt.txt                {fmt} ${version_of[fmtlib]%%+*}（编入两个 .exe）
nlohmann-json.txt      nlohmann/json $(debian_upstream_version nlohmann-json3-dev)（编入两个 .exe）
CLI11.txt              CLI11 $(debian_upstream_version libcli11-dev)（编入 dcs-corvane-cli.exe）

源码：Qt 基础模块取自 Debian 的 qt6-base ${qt} 源码包，Qt SVG 取自 Qt 官方仓库的 v6.4.2 版本
（随 DCS Corvane 源码附于 third_party/qtsvg-6.4.2.tar.gz），其余各库取自 Debian 12 的同名源码包。
EOF
}

#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the screenshots need; skips what is present.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libexpat1-dev libpcre2-dev libicu-dev nlohmann-json3-dev
  qt6-base-dev qt6-svg-dev qt6-translations-l10n libcli11-dev libfmt-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-wqy-microhei fonts-dejavu-core xvfb xauth imagemagick python3 time
  chromium    # the browser test of the run report's page
  clang-format  # scripts/format.sh: Debian 12's clang-format 14 is the reference layout
  icoutils    # wrestool: the Windows checks read the programs' manifest and version information back
  util-linux  # setpriv: the permission tests run the tool as an unprivileged user when run as root
)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update
  $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi

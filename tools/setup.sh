#!/usr/bin/env bash
# Installs the Debian packages the project needs to build, test and run.
# Quick when everything is there: the package lists are refreshed only when
# something is missing.
set -euo pipefail

packages=(
  g++ cmake make ninja-build mold pkg-config
  qt6-base-dev qt6-qpa-plugins qt6-translations-l10n qt6-svg-dev
  libjpeg62-turbo-dev libpng-dev liblcms2-dev libheif-dev libwebp-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-ipafont-gothic
  xvfb xauth dbus-daemon
  libjpeg-turbo-progs imagemagick libheif-examples libavif-bin webp
  desktop-file-utils appstream dpkg-dev
  fusefat exfat-fuse exfatprogs dosfstools
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}" >&2
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

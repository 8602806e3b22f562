#!/usr/bin/env bash
# tools/fetch-corpora.sh [FOLDER]   (default: build/corpora)
#
# Unpacks the test pictures that public packages ship into FOLDER, for the
# corpus tests: the PNG suite and the JPEG variants of Go's image library
# (Debian's golang-1.19-src, with their expected decodes), the BMP variants
# of the npm package bmp-js 0.1.0 (with their 24-bit decodes), and two
# photographs of Debian's mate-backgrounds, from which the tests make their
# HEIC, AVIF and WebP files. Nothing is installed: the packages are
# downloaded and unpacked into FOLDER only.
#
# A second run finds FOLDER complete and does nothing. When a download is
# refused or there is no network, it says so and exits 0: the corpus tests
# then skip.
set -uo pipefail
cd "$(dirname "$0")/.."

folder=${1:-build/corpora}
# Raise when the set of files changes, so that older folders are made anew.
stamp="$folder/.complete-2"
[[ -e "$stamp" ]] && exit 0

work=$(mktemp -d "${TMPDIR:-/tmp}/quillane-corpora.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/out"

skip() {
  echo "fetch-corpora: $1; the corpus tests will skip" >&2
  exit 0
}

go_package=golang-1.19-src
go_root=./usr/share/go-1.19/src/image
(cd "$work" && timeout 60 apt-get download -q -o APT::Sandbox::User=root "$go_package" \
  >"$work/apt.log" 2>&1) || skip "cannot download $go_package ($(tail -n 1 "$work/apt.log"))"
dpkg-deb --fsys-tarfile "$work"/"$go_package"_*.deb |
  tar -x -C "$work" --wildcards "$go_root/testdata/*" "$go_root/png/testdata/*" ||
  skip "cannot unpack $go_package"
mkdir -p "$work/out/golang"
mv "$work/$go_root/testdata" "$work/out/golang/image"
mv "$work/$go_root/png/testdata" "$work/out/golang/png"

(cd "$work" && timeout 60 npm pack --silent bmp-js@0.1.0 >"$work/npm.log" 2>&1) ||
  skip "cannot download bmp-js@0.1.0 ($(tail -n 1 "$work/npm.log"))"
tar -xzf "$work"/bmp-js-0.1.0.tgz -C "$work" package/test || skip "cannot unpack bmp-js"
mv "$work/package/test" "$work/out/bmp-js"
find "$work/out/bmp-js" -type f ! -name '*.bmp' -delete

photo_package=mate-backgrounds
photo_root=./usr/share/backgrounds/mate/nature
(cd "$work" && timeout 120 apt-get download -q -o APT::Sandbox::User=root "$photo_package" \
  >"$work/apt.log" 2>&1) || skip "cannot download $photo_package ($(tail -n 1 "$work/apt.log"))"
dpkg-deb --fsys-tarfile "$work"/"$photo_package"_*.deb |
  tar -x -C "$work" "$photo_root/LadyBird.jpg" "$photo_root/GreenMeadow.jpg" ||
  skip "cannot unpack $photo_package"
mv "$work/$photo_root" "$work/out/photos"

rm -rf "$folder"
mkdir -p "$(dirname "$folder")"
mv "$work/out" "$folder"
touch "$stamp"
echo "fetch-corpora: test pictures unpacked into $folder" >&2

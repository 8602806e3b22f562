#!/usr/bin/env bash
# tools/fetch-corpora.sh [FOLDER]   (default: build/corpora)
#
# Unpacks the test pictures that public packages ship into FOLDER, for the
# corpus tests: the PNG suite and the JPEG variants of Go's image library
# (Debian's golang-1.19-src, with their expected decodes), the BMP variants
# of the npm package bmp-js 0.1.0 (with their 24-bit decodes), and
# photographs of Debian's mate-backgrounds: two from which the tests make
# their HEIC, AVIF and WebP files, and seven as cameras wrote them, each with
# the camera's EXIF thumbnail (Canon, Konica Minolta and Sony cameras; one
# 3:2 photo carries a letterboxed 4:3 thumbnail). Nothing is installed: the
# packages are downloaded and unpacked into FOLDER only.
#
# A second run finds FOLDER complete and does nothing. When a download is
# refused or there is no network, it says so and exits 0: the corpus tests
# then skip.
set -uo pipefail
cd "$(dirname "$0")/.."

folder=${1:-build/corpora}
# Raise when the set of files changes, so that older folders are made anew.
stamp="$folder/.complete-3"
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

mate_package=mate-backgrounds
mate_root=./usr/share/backgrounds/mate
phone_photos=(nature/LadyBird.jpg nature/GreenMeadow.jpg)
camera_photos=(nature/Wood.jpg nature/Storm.jpg nature/Dune.jpg nature/RainDrops.jpg
  nature/Blinds.jpg abstract/Elephants_3840x2160.jpg abstract/Elephants_5640x3172.jpg)
(cd "$work" && timeout 300 apt-get download -q -o APT::Sandbox::User=root "$mate_package" \
  >"$work/apt.log" 2>&1) || skip "cannot download $mate_package ($(tail -n 1 "$work/apt.log"))"
dpkg-deb --fsys-tarfile "$work"/"$mate_package"_*.deb |
  tar -x -C "$work" "${phone_photos[@]/#/$mate_root/}" "${camera_photos[@]/#/$mate_root/}" ||
  skip "cannot unpack $mate_package"
mkdir -p "$work/out/photos" "$work/out/camera"
for photo in "${phone_photos[@]}"; do mv "$work/$mate_root/$photo" "$work/out/photos/"; done
for photo in "${camera_photos[@]}"; do mv "$work/$mate_root/$photo" "$work/out/camera/"; done

rm -rf "$folder"
mkdir -p "$(dirname "$folder")"
mv "$work/out" "$folder"
touch "$stamp"
echo "fetch-corpora: test pictures unpacked into $folder" >&2

#!/usr/bin/env bash
# Whole-program comparison with vipsthumbnail and ImageMagick, in one run and
# on the same files.
#
# Generates a set of 12-megapixel JPEG photos and times:
#   thumbs   quillane-cli thumbs --size 96x96        against vipsthumbnail -s 96x96
#   real     the same on photographs as cameras       against vipsthumbnail -s 96x96
#            wrote them, with their EXIF thumbnails
#            (tools/fetch-corpora.sh unpacks them)
#   work     the conversion run's four work pictures   against ImageMagick making
#            (444 x 240 fitted and stretched, a        the same four sizes
#            144 x 80 preview of each) of every
#            photo, a picture per core: quillane-cli
#            make, which then writes the wallpapers
#            too
#   opening  quillane-cli make --opening, end to end   against ImageMagick's resize +
#            (work pictures, wallpaper, container,     JPEG below the same size limit
#            save)
# and the peak memory of every run of this program, also of 96 x 96
# thumbnails of three hostile files (a 10,000 x 10,000 PNG of 291 KB, a BMP
# of the same size, a 510 MB JPEG stuffed with APP1 blocks), and of 96 x 96
# thumbnails and 444 x 240 work pictures of very large pictures: a phone's
# 200-megapixel JPEG, 10,000 x 10,000 progressive JPEGs (4:4:4 and 4:2:0)
# and a 10,000 x 10,000 interlaced PNG. Prints a table of times per picture;
# its last line reads
#   thumbs/vips R, real/vips R, work/convert R, opening/convert R, peak N MiB
# (a ratio is n/a when the tool it compares against cannot be installed or
# the photographs cannot be fetched).
# Exits 1 when a target is missed: thumbs/vips <= 1, real/vips <= 0.5,
# work/convert <= 0.1, opening/convert <= 0.5, peak < 100 MiB.
#
#   bench/compare.sh [COUNT]       (default 12 photos; BENCH_WORK_DIR keeps the files)
#
# Installs what it compares against and makes its pictures with
# (libvips-tools, imagemagick, libjpeg-turbo-progs, time, bc) and builds
# quillane-cli in build/release; the very large pictures are written by
# bench/largepictures.py (python3).
set -euo pipefail
cd "$(dirname "$0")/.."

count=${1:-12}
rounds=3

installed() { [[ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true)" == "install ok installed" ]]; }
need=()
for p in libvips-tools imagemagick libjpeg-turbo-progs time bc; do installed "$p" || need+=("$p"); done
if [[ ${#need[@]} -gt 0 ]]; then
  sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  { "${sudo[@]}" apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}"; } >/dev/null 2>&1 ||
    echo "compare: could not install ${need[*]}; what needs them is skipped" >&2
fi
for p in time bc imagemagick libjpeg-turbo-progs; do
  installed "$p" || { echo "compare: $p is needed" >&2; exit 2; }
done
command -v python3 >/dev/null || { echo "compare: python3 is needed" >&2; exit 2; }
have_vips=false
installed libvips-tools && have_vips=true
magick=/usr/bin/convert

work=${BENCH_WORK_DIR:-$(mktemp -d)}
mkdir -p "$work/photos" "$work/hostile" "$work/large"
trap '[[ -n "${BENCH_WORK_DIR:-}" ]] || rm -rf "$work"' EXIT

# The frames of the opening wallpaper come with the program's data.
{ cmake --preset release && cmake --build --preset release -j "$(nproc)" --target quillane-cli quillane_data; } \
  >"$work/build.log" 2>&1 || { tail -20 "$work/build.log" >&2; exit 2; }
cli=$PWD/build/release/bin/quillane-cli

# Photo-like content: smooth colour fields with fine grain, 4000 x 3000.
for ((i = 1; i <= count; i++)); do
  f=$work/photos/photo$i.jpg
  [[ -f $f ]] || "$magick" -seed "$i" -size 500x375 plasma:fractal -resize '4000x3000!' \
    -attenuate 0.4 +noise Gaussian -quality 90 "$f"
done
photos=("$work"/photos/*.jpg)
echo "photos: ${#photos[@]} of $(identify -format '%wx%h' "${photos[0]}"), $(du -sh "$work/photos" | cut -f1) in all"

# Little-endian words for a BMP header.
le() { local v=$1 n=$2 i; for ((i = 0; i < n; i++)); do printf "\\x$(printf %02x $((v >> (8 * i) & 255)))"; done; }

make_hostile() {
  local dir=$work/hostile
  [[ -f $dir/big.png ]] || "$magick" -size 10000x10000 xc:'#8090a0' -define png:compression-level=9 "PNG24:$dir/big.png"
  if [[ ! -f $dir/big.bmp ]]; then
    local stride=30000 size=$((54 + 30000 * 10000))
    { printf BM; le $size 4; le 0 4; le 54 4; le 40 4; le 10000 4; le 10000 4; le 1 2; le 24 2
      le 0 4; le $((stride * 10000)) 4; le 2835 4; le 2835 4; le 0 4; le 0 4; } >"$dir/big.bmp"
    truncate -s $size "$dir/big.bmp"
  fi
  if [[ ! -f $dir/stuffed.jpg ]]; then
    "$magick" -size 640x480 plasma:fractal -quality 90 "$dir/small.jpg"
    { printf '\xff\xe1\xff\xff'; head -c 65533 /dev/zero; } >"$dir/blocks"
    for _ in $(seq 13); do cat "$dir/blocks" "$dir/blocks" >"$dir/blocks2"; mv "$dir/blocks2" "$dir/blocks"; done
    { head -c 2 "$dir/small.jpg"; head -c $((7782 * 65537)) "$dir/blocks"; tail -c +3 "$dir/small.jpg"; } >"$dir/stuffed.jpg"
    rm -f "$dir/blocks" "$dir/small.jpg"
  fi
}
make_hostile

# Very large pictures: a phone's 200 megapixels, progressive JPEGs that
# libjpeg alone would hold whole as coefficients, an interlaced PNG.
make_large() {
  local dir=$work/large pictures=bench/largepictures.py
  [[ -f $dir/phone.jpg ]] || python3 "$pictures" ppm 16320 12240 | cjpeg -quality 85 >"$dir/phone.jpg"
  [[ -f $dir/progressive444.jpg ]] ||
    python3 "$pictures" ppm 10000 10000 | cjpeg -progressive -sample 1x1 -quality 90 >"$dir/progressive444.jpg"
  [[ -f $dir/progressive420.jpg ]] ||
    python3 "$pictures" ppm 10000 10000 | cjpeg -progressive -quality 90 >"$dir/progressive420.jpg"
  [[ -f $dir/interlaced.png ]] || python3 "$pictures" interlaced-png 10000 10000 "$dir/interlaced.png"
}
make_large

# Photographs as cameras wrote them, with their EXIF thumbnails.
tools/fetch-corpora.sh build/corpora
real=(build/corpora/camera/*.jpg)
[[ -f ${real[0]} ]] || real=()
echo "real photos: ${#real[@]}${real:+, $(du -shc "${real[@]}" | tail -1 | cut -f1) in all}"

# Best wall-clock time in seconds of several rounds of a command.
best() {
  local best_time= r start end t
  for ((r = 0; r < rounds; r++)); do
    rm -rf "$work/out" && mkdir -p "$work/out"
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc -l)
    if [[ -z $best_time ]] || (($(echo "$t < $best_time" | bc -l))); then best_time=$t; fi
  done
  echo "$best_time"
}

quillane_thumbs() { "$cli" thumbs --size 96x96 --overwrite all --out "$work/out" "$@"; }
vips_thumbs() { vipsthumbnail -s 96x96 -o "$work/out/%s_vips.jpg" "$@"; }
# The conversion run, as the wizard runs it: the four work pictures of every
# photo, a picture per core; make then also writes the wallpapers.
quillane_work() { "$cli" make --auto-rename --out "$work/out" "${photos[@]}"; }
magick_work() {
  local f o
  for f in "${photos[@]}"; do
    o=$work/out/$(basename "$f")
    "$magick" "$f" -resize 444x240 -write "BMP3:$o.fit.bmp" -resize 144x80 "BMP3:$o.fitp.bmp"
    "$magick" "$f" -resize '444x240!' -write "BMP3:$o.str.bmp" -resize '144x80!' "BMP3:$o.strp.bmp"
  done
}
quillane_opening() { "$cli" make --opening --out "$work/out" "${photos[@]}"; }
magick_opening() {
  local f
  for f in "${photos[@]}"; do
    "$magick" "$f" -resize 496x240 -background black -gravity center -extent 496x240 \
      -define jpeg:extent=63488 "$work/out/$(basename "$f" .jpg).opening.jpg"
  done
}

t_thumbs=$(best quillane_thumbs "${photos[@]}")
t_vips=n/a
$have_vips && t_vips=$(best vips_thumbs "${photos[@]}")
t_real=n/a
t_real_vips=n/a
if [[ ${#real[@]} -gt 0 ]]; then
  t_real=$(best quillane_thumbs "${real[@]}")
  $have_vips && t_real_vips=$(best vips_thumbs "${real[@]}")
fi
t_work=$(best quillane_work)
t_magick_work=$(best magick_work)
t_opening=$(best quillane_opening)
t_magick_opening=$(best magick_opening)

# Peak resident memory of one run, in MiB.
peak() {
  rm -rf "$work/out" && mkdir -p "$work/out"
  local kb
  kb=$(/usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1)
  echo "scale=1; $kb / 1024" | bc -l
}
p_thumbs=$(peak "$cli" thumbs --size 96x96 --out "$work/out" "${photos[@]}")
p_opening=$(peak "$cli" make --opening --out "$work/out" "${photos[@]}")
p_png=$(peak "$cli" thumbs --size 96x96 --out "$work/out" "$work/hostile/big.png")
p_bmp=$(peak "$cli" thumbs --size 96x96 --out "$work/out" "$work/hostile/big.bmp")
p_jpeg=$(peak "$cli" thumbs --size 96x96 --out "$work/out" "$work/hostile/stuffed.jpg")
large_rows=()
large_peaks=()
for large in phone.jpg progressive444.jpg progressive420.jpg interlaced.png; do
  f=$work/large/$large
  p_thumb=$(peak "$cli" thumbs --size 96x96 --out "$work/out" "$f")
  p_work=$(peak "$cli" kind "$f" "$work/out/work.bmp" --kind 4 --mode 3)
  large_peaks+=("$p_thumb" "$p_work")
  large_rows+=("$(identify -ping -format '%wx%h' "$f" 2>/dev/null | sed 's/x/ x /') $large ($(du -k "$f" | cut -f1) KB): 96 x 96, 444 x 240|$p_thumb, $p_work")
done
p_max=$(printf '%s\n' "$p_thumbs" "$p_opening" "$p_png" "$p_bmp" "$p_jpeg" "${large_peaks[@]}" |
  sort -g | tail -1)

per() { [[ $1 == n/a ]] && echo n/a || echo "scale=1; $1 * 1000 / ${#photos[@]}" | bc -l; }
ratio() { [[ $1 == n/a || $2 == n/a ]] && echo n/a || echo "scale=2; $1 / $2" | bc -l | sed 's/^\./0./'; }
within() { [[ $1 == n/a ]] || (($(echo "$1 <= $2" | bc -l))); }
r_thumbs=$(ratio "$t_thumbs" "$t_vips")
r_real=$(ratio "$t_real" "$t_real_vips")
r_work=$(ratio "$t_work" "$t_magick_work")
r_opening=$(ratio "$t_opening" "$t_magick_opening")

echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $(date -u +%Y-%m-%d)"
printf '%-58s %9s\n' "per picture, best of $rounds" "ms"
printf '%-58s %9s\n' "quillane-cli thumbs --size 96x96" "$(per "$t_thumbs")"
printf '%-58s %9s\n' "vipsthumbnail -s 96x96" "$(per "$t_vips")"
real_per() { [[ $1 == n/a ]] && echo n/a || echo "scale=1; $1 * 1000 / ${#real[@]}" | bc -l; }
printf '%-58s %9s\n' "real photos: quillane-cli thumbs --size 96x96" "$(real_per "$t_real")"
printf '%-58s %9s\n' "real photos: vipsthumbnail -s 96x96" "$(real_per "$t_real_vips")"
printf '%-58s %9s\n' "four work pictures + wallpaper, quillane-cli make" "$(per "$t_work")"
printf '%-58s %9s\n' "four work pictures, convert -resize" "$(per "$t_magick_work")"
printf '%-58s %9s\n' "opening wallpaper, quillane-cli make --opening" "$(per "$t_opening")"
printf '%-58s %9s\n' "opening JPEG, convert -resize -define jpeg:extent" "$(per "$t_magick_opening")"
printf '%-58s %9s\n' "peak memory" "MiB"
printf '%-58s %9s\n' "thumbnails of the photos, one run" "$p_thumbs"
printf '%-58s %9s\n' "make --opening of the photos, one run" "$p_opening"
printf '%-58s %9s\n' "96 x 96 thumbnail of a 10,000 x 10,000 PNG of $(du -k "$work/hostile/big.png" | cut -f1) KB" "$p_png"
printf '%-58s %9s\n' "96 x 96 thumbnail of a 10,000 x 10,000 BMP" "$p_bmp"
printf '%-58s %9s\n' "96 x 96 thumbnail of a 510 MB JPEG stuffed with APP1" "$p_jpeg"
for row in "${large_rows[@]}"; do printf '%-58s %14s\n' "${row%%|*}" "${row#*|}"; done
echo "thumbs/vips $r_thumbs, real/vips $r_real, work/convert $r_work, opening/convert $r_opening, peak $p_max MiB"

within "$r_thumbs" 1.0 && within "$r_real" 0.5 && within "$r_work" 0.1 && within "$r_opening" 0.5 &&
  within "$p_max" 99.99

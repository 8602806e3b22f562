#!/usr/bin/env bash
# Whole-program benchmark of the thumbnail and work-picture paths.
#
# Generates a set of 12-megapixel JPEG photos, then times, in the same run
# and on the same files:
#   quillane-cli thumbs --size 96x96      against vipsthumbnail and
#                                          ImageMagick's convert -thumbnail
#   quillane-cli kind ... --kind 4        against one 1/8-scale decode (djpeg)
# and measures the peak memory of a thumbnail run. Prints the times per
# picture and the ratios with their targets; exits 1 when a target is missed.
#
#   bench/thumbnails.sh [COUNT]           (default 12 pictures)
#
# Installs what it compares against (libvips-tools, imagemagick,
# libjpeg-turbo-progs, time, bc) and builds quillane-cli in build/release.
set -euo pipefail
cd "$(dirname "$0")/.."

count=${1:-12}
rounds=3

need=()
for p in libvips-tools imagemagick libjpeg-turbo-progs time bc; do
  [[ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" == "install ok installed" ]] || need+=("$p")
done
if [[ ${#need[@]} -gt 0 ]]; then
  sudo=(); [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target quillane-cli >/dev/null
cli=$PWD/build/release/bin/quillane-cli

work=${BENCH_WORK_DIR:-$(mktemp -d)}
mkdir -p "$work/photos" "$work/out"
trap '[[ -n "${BENCH_WORK_DIR:-}" ]] || rm -rf "$work"' EXIT

# Photo-like content: smooth colour fields with fine grain, 4000 x 3000.
for ((i = 1; i <= count; i++)); do
  f=$work/photos/photo$i.jpg
  [[ -f $f ]] || convert -seed "$i" -size 500x375 plasma:fractal -resize '4000x3000!' \
    -attenuate 0.4 +noise Gaussian -quality 90 "$f"
done
photos=("$work"/photos/*.jpg)
echo "pictures: ${#photos[@]} of $(identify -format '%wx%h' "${photos[0]}"), $(du -sh "$work/photos" | cut -f1) in all"

# Best wall-clock time in seconds of several rounds of a command.
best() {
  local best_time=
  for ((r = 0; r < rounds; r++)); do
    local start end t
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc -l)
    if [[ -z $best_time ]] || (($(echo "$t < $best_time" | bc -l))); then best_time=$t; fi
  done
  echo "$best_time"
}

quillane_thumbs() { "$cli" thumbs --size 96x96 --out "$work/out" "${photos[@]}"; }
vips_thumbs() { vipsthumbnail -s 96x96 -o "$work/out/%s_vips.jpg" "${photos[@]}"; }
magick_thumbs() { for f in "${photos[@]}"; do convert "$f" -thumbnail 96x96 "$work/out/$(basename "$f").magick.bmp"; done; }
quillane_kind4() { for f in "${photos[@]}"; do "$cli" kind "$f" "$work/out/$(basename "$f").k4.bmp" --kind 4 --mode 1; done; }
djpeg_eighth() { for f in "${photos[@]}"; do djpeg -scale 1/8 -bmp "$f" >/dev/null; done; }

t_quillane=$(best quillane_thumbs)
t_vips=$(best vips_thumbs)
t_magick=$(best magick_thumbs)
t_kind=$(best quillane_kind4)
t_djpeg=$(best djpeg_eighth)
peak_kb=$(/usr/bin/time -f %M "$cli" thumbs --size 96x96 --out "$work/out" "${photos[@]}" 2>&1 >/dev/null | tail -1)

per() { echo "scale=1; $1 * 1000 / ${#photos[@]}" | bc -l; }
ratio() { echo "scale=2; $1 / $2" | bc -l; }
verdict() { if (($(echo "$1" | bc -l))); then echo ok; else echo MISSED; fi; }

r_vips=$(ratio "$t_quillane" "$t_vips")
r_magick=$(ratio "$t_quillane" "$t_magick")
r_kind=$(ratio "$t_kind" "$t_djpeg")
peak_mib=$(echo "scale=1; $peak_kb / 1024" | bc -l)

printf '%-44s %8s ms\n' "quillane-cli thumbs --size 96x96, per picture" "$(per "$t_quillane")"
printf '%-44s %8s ms\n' "vipsthumbnail -s 96x96, per picture" "$(per "$t_vips")"
printf '%-44s %8s ms\n' "convert -thumbnail 96x96, per picture" "$(per "$t_magick")"
printf '%-44s %8s ms\n' "quillane-cli kind --kind 4, per picture" "$(per "$t_kind")"
printf '%-44s %8s ms\n' "djpeg -scale 1/8, per picture" "$(per "$t_djpeg")"
echo
printf '%-44s %8s   target <= 1.00  %s\n' "thumbs / vipsthumbnail" "$r_vips" "$(verdict "$r_vips <= 1.0")"
printf '%-44s %8s\n' "thumbs / convert -thumbnail" "$r_magick"
printf '%-44s %8s   target <  2.00  %s\n' "kind 4 / one 1/8-scale decode" "$r_kind" "$(verdict "$r_kind < 2.0")"
printf '%-44s %6s MiB   target < 64     %s\n' "peak memory of the thumbnail run" "$peak_mib" "$(verdict "$peak_mib < 64")"

(($(echo "$r_vips <= 1.0 && $r_kind < 2.0 && $peak_mib < 64" | bc -l)))

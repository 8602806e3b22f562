#!/usr/bin/env bash
# Opens a folder of generated 12-megapixel JPEG photos on the selection page
# (headless) and prints the time to the first and to the last thumbnail, the
# floor (one 1/8-scale decode per file, measured in the same run), the
# longest stall of the interface thread and the peak memory, with their
# targets. The last line reads
#   first N ms, last N ms, floor N ms, stall N ms, peak N MiB
#
#   bench/selection.sh [COUNT]            (default 200 pictures)
#
# Installs ImageMagick to make the photos and builds bench_selection in
# build/release.
set -euo pipefail
cd "$(dirname "$0")/.."

count=${1:-200}
distinct=12

if [[ "$(dpkg-query -W -f='${Status}' imagemagick 2>/dev/null || true)" != "install ok installed" ]] &&
  ! command -v convert >/dev/null; then
  sudo=(); [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends imagemagick >/dev/null
fi

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target bench_selection >/dev/null
bench=$PWD/build/release/bench/bench_selection

work=${BENCH_WORK_DIR:-$(mktemp -d)}
trap '[[ -n "${BENCH_WORK_DIR:-}" ]] || rm -rf "$work"' EXIT
photos=$work/Pictures/photos
mkdir -p "$photos" "$work/source"

# Photo-like content, 4000 x 3000: a few distinct pictures, copied to make
# up the count (every file is read and decoded on its own).
for ((i = 1; i <= distinct && i <= count; i++)); do
  f=$work/source/photo$i.jpg
  [[ -f $f ]] || convert -seed "$i" -size 500x375 plasma:fractal -resize '4000x3000!' \
    -attenuate 0.4 +noise Gaussian -quality 90 "$f"
done
for ((i = 1; i <= count; i++)); do
  f=$(printf '%s/IMG_%04d.jpg' "$photos" "$i")
  [[ -f $f ]] || cp "$work/source/photo$(((i - 1) % distinct + 1)).jpg" "$f"
done
echo "pictures: $count of 4000x3000, $(du -sh "$photos" | cut -f1) in all"

result=$(QT_QPA_PLATFORM=offscreen "$bench" "$photos" | tail -1)
read -r first last floor stall peak < <(echo "$result" |
  sed -E 's/first ([0-9]+) ms, last ([0-9]+) ms, floor ([0-9]+) ms, stall ([0-9]+) ms, peak ([0-9]+) MiB/\1 \2 \3 \4 \5/')

verdict() { if (($1)); then echo ok; else echo MISSED; fi; }
printf '%-40s %6s ms    target < 150           %s\n' "selection to first thumbnail" "$first" "$(verdict "first < 150")"
printf '%-40s %6s ms    target <= 1.2 x floor  %s\n' "selection to last thumbnail" "$last" "$(verdict "last * 10 <= floor * 12")"
printf '%-40s %6s ms\n' "floor: one 1/8-scale decode per file" "$floor"
printf '%-40s %6s ms    target < 50            %s\n' "longest stall of the interface" "$stall" "$(verdict "stall < 50")"
printf '%-40s %6s MiB   target < 200           %s\n' "peak memory" "$peak" "$(verdict "peak < 200")"
echo "$result"

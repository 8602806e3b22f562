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
# With --large, a folder of 10,000 photos of about 3 megapixels (copies of
# real photographs from Debian's mate-backgrounds, fetched with apt-get
# download, not installed) in the wizard, with a fresh desktop thumbnail
# cache; the last line reads
#   first N ms, visible N ms, scrolled N ms, next N ms, cached N ms, stall N ms, peak N MiB
# (see bench/bench_selection.cpp for what each measures).
#
#   bench/selection.sh --large [COUNT]    (default 10000 pictures)
#
# Installs ImageMagick to make the photos and builds bench_selection in
# build/release.
set -euo pipefail
cd "$(dirname "$0")/.."

large=0
if [[ "${1:-}" == --large ]]; then
  large=1
  shift
fi
count=${1:-$((large ? 10000 : 200))}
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
verdict() { if (($1)); then echo ok; else echo MISSED; fi; }

if ((large)); then
  # Real photographs, each made about 3 megapixels, copied under COUNT names.
  photos=$work/Pictures/large
  mkdir -p "$photos" "$work/real"
  if ! compgen -G "$work/real/*.jpg" >/dev/null; then
    (cd "$work/real" && apt-get download mate-backgrounds >/dev/null 2>&1) || {
      echo "mate-backgrounds could not be fetched: no real photographs" >&2
      exit 1
    }
    dpkg-deb -x "$work"/real/mate-backgrounds_*.deb "$work/real/deb"
    for name in Blinds Dune LadyBird RainDrops Storm TwoWings Wood; do
      convert "$work/real/deb/usr/share/backgrounds/mate/nature/$name.jpg" \
        -resize 3000000@ -quality 90 "$work/real/$name.jpg"
    done
  fi
  real=("$work"/real/*.jpg)
  for ((i = 1; i <= count; i++)); do
    f=$(printf '%s/IMG_%05d.jpg' "$photos" "$i")
    [[ -f $f ]] || cp "${real[$(((i - 1) % ${#real[@]}))]}" "$f"
  done
  echo "pictures: $count copies of ${#real[@]} real photographs, $(du -sh "$photos" | cut -f1) in all"
  result=$(QT_QPA_PLATFORM=offscreen "$bench" --large "$photos" | tail -1)
  read -r first visible scrolled next cached stall peak < <(echo "$result" |
    sed -E 's/first ([0-9-]+) ms, visible ([0-9-]+) ms, scrolled ([0-9-]+) ms, next ([0-9-]+) ms, cached ([0-9-]+) ms, stall ([0-9-]+) ms, peak ([0-9]+) MiB/\1 \2 \3 \4 \5 \6 \7/')
  printf '%-46s %6s ms    target < 150   %s\n' "folder chosen to first thumbnail" "$first" "$(verdict "first < 150")"
  printf '%-46s %6s ms    target < 600   %s\n' "every thumbnail of the first screen" "$visible" "$(verdict "visible < 600")"
  printf '%-46s %6s ms    target < 600   %s\n' "jump to the end to every thumbnail in view" "$scrolled" "$(verdict "scrolled < 600")"
  printf '%-46s %6s ms    target < 300   %s\n' "select all + Next to the progress dialog" "$next" "$(verdict "next < 300")"
  printf '%-46s %6s ms    target < 150   %s\n' "first screen again, from the thumbnail cache" "$cached" "$(verdict "cached < 150")"
  printf '%-46s %6s ms    target < 50    %s\n' "longest stall of the interface" "$stall" "$(verdict "stall < 50")"
  printf '%-46s %6s MiB   target < 300   %s\n' "peak memory" "$peak" "$(verdict "peak < 300")"
  echo "$result"
  exit 0
fi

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

printf '%-40s %6s ms    target < 150           %s\n' "selection to first thumbnail" "$first" "$(verdict "first < 150")"
printf '%-40s %6s ms    target <= 1.2 x floor  %s\n' "selection to last thumbnail" "$last" "$(verdict "last * 10 <= floor * 12")"
printf '%-40s %6s ms\n' "floor: one 1/8-scale decode per file" "$floor"
printf '%-40s %6s ms    target < 50            %s\n' "longest stall of the interface" "$stall" "$(verdict "stall < 50")"
printf '%-40s %6s MiB   target < 200           %s\n' "peak memory" "$peak" "$(verdict "peak < 200")"
echo "$result"

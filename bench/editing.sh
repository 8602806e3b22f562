#!/usr/bin/env bash
# Times the image edit dialog's picture steps on a 12-megapixel picture
# (headless) and prints each median with its target, and the time of one
# copy of the picture as the machine's floor. The last line reads
#   tone N ms, turn1 N ms, turn90 N ms, flip N ms, mono N ms, sepia N ms, repaint N ms
#
#   bench/editing.sh
#
# Builds bench_editing in build/release.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target bench_editing >/dev/null
output=$(QT_QPA_PLATFORM=offscreen build/release/bench/bench_editing 2>/dev/null)
result=$(echo "$output" | tail -1)
read -r tone turn1 turn90 flip mono sepia repaint < <(echo "$result" |
  sed -E 's/tone ([0-9]+) ms, turn1 ([0-9]+) ms, turn90 ([0-9]+) ms, flip ([0-9]+) ms, mono ([0-9]+) ms, sepia ([0-9]+) ms, repaint ([0-9.]+) ms/\1 \2 \3 \4 \5 \6 \7/')

verdict() { if (($1)); then echo ok; else echo MISSED; fi; }
row() { printf '%-34s %6s ms    target < %-4s %s\n' "$1" "$2" "$3" "$(verdict "$4")"; }
row "tone step (brightness, contrast)" "$tone" 30 "tone < 30"
row "1° turn" "$turn1" 150 "turn1 < 150"
row "quarter turn" "$turn90" 60 "turn90 < 60"
row "flip" "$flip" 60 "flip < 60"
row "monochrome" "$mono" 40 "mono < 40"
row "sepia" "$sepia" 40 "sepia < 40"
row "canvas repaint while dragging" "$repaint" 16 "${repaint%.*} < 16"
echo "$output" | head -2
echo "$result"

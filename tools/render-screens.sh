#!/usr/bin/env bash
# tools/render-screens.sh [DIR]: renders every page of the wizard and every
# dialog to PNG files, headless: DIR (default docs/screens) at 1x and DIR/2x
# at twice the pixel density. The pictures are the same on every machine
# with the project's packages, so a second run changes nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screens}
cmake --preset dev >/dev/null
cmake --build --preset dev -j2 --target quillane-screens quillane_data
QT_QPA_PLATFORM=offscreen build/dev/tools/quillane-screens "$out"
QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 build/dev/tools/quillane-screens "$out/2x"
ls "$out" "$out/2x"

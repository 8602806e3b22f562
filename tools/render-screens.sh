#!/usr/bin/env bash
# tools/render-screens.sh [DIR]: renders every page of the wizard and every
# dialog to PNG files (default docs/screens), headless.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screens}
cmake --preset dev >/dev/null
cmake --build --preset dev -j2 --target quillane-screens quillane_data
QT_QPA_PLATFORM=offscreen build/dev/tools/quillane-screens "$out"
ls "$out"

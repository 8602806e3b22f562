#!/usr/bin/env bash
# tools/build.sh run   installs what is missing, builds and starts the wizard
# tools/build.sh test  installs what is missing, builds and runs every test
set -euo pipefail
cd "$(dirname "$0")/.."

what=${1:-}
case "$what" in
  run|test) ;;
  *) echo "usage: tools/build.sh run|test" >&2; exit 2 ;;
esac

tools/setup.sh
cmake --preset dev >/dev/null

# A start builds what the wizard needs (the programs and the data folder)
# and nothing else: no test and no benchmark stands in its way.
if [[ "$what" == run ]]; then
  cmake --build --preset dev -j "$(nproc)" --target quillane quillane-cli quillane_data
  exec build/dev/bin/quillane
fi
cmake --build --preset dev -j "$(nproc)"
# Test pictures from public packages, fetched once; without them (no
# network) the corpus tests skip.
tools/fetch-corpora.sh build/corpora
QT_QPA_PLATFORM=offscreen ctest --preset dev -j "$(nproc)"
# The core's tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer (no Qt widgets, so no drawn data folder: the
# preset leaves out the five tests that need the opening frame).
cmake --preset asan-core >/dev/null
cmake --build --preset asan-core -j "$(nproc)"
ctest --preset asan-core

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

# configure PRESET: configures PRESET's build folder; a folder that an older
# version of the presets made with Make is configured afresh for Ninja.
configure() {
  local cache=build/$1/CMakeCache.txt fresh=()
  if [[ -f $cache ]] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$cache"; then
    fresh=(--fresh)
  fi
  cmake --preset "$1" "${fresh[@]}" >/dev/null
}

tools/setup.sh
configure dev

# A start builds what the wizard needs (the programs and the data folder)
# and nothing else: no test and no benchmark stands in its way.
if [[ "$what" == run ]]; then
  cmake --build --preset dev -j "$(nproc)" --target quillane quillane-cli quillane_data
  exec build/dev/bin/quillane
fi

# The core's tests run twice: in the development build, and again under
# AddressSanitizer and UndefinedBehaviorSanitizer (no Qt widgets, so no drawn
# data folder: the preset leaves out the five tests that need the opening
# frame). The sanitizer build runs beside everything else at the lowest
# priority, so it takes only the processor time that the development build
# and its tests leave unused (links, drawing, tests that wait), and its log
# is shown only when it fails. The test pictures (from public packages,
# fetched once; without them, with no network, the corpus tests skip)
# download meanwhile too.
configure asan-core
asan_log=build/asan-core/build.log
setsid nice -n 19 cmake --build --preset asan-core -j "$(nproc)" >"$asan_log" 2>&1 &
asan_build=$!
trap 'kill -- -"$asan_build" 2>/dev/null || true' EXIT
tools/fetch-corpora.sh build/corpora &
corpora=$!

cmake --build --preset dev -j "$(nproc)"
wait "$corpora"
QT_QPA_PLATFORM=offscreen ctest --preset dev -j "$(nproc)"
if ! wait "$asan_build"; then
  cat "$asan_log" >&2
  exit 1
fi
ctest --preset asan-core

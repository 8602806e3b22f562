#!/usr/bin/env bash
# Installs the build into a temporary prefix, starts the installed wizard
# headless in a throw-away home and checks that it found its manual and its
# screen frames in the installed data folder, that the compose dialog's
# frames and stamps are installed, and that the menu entry, the
# software-centre description and the icons are in place and valid.
set -euo pipefail
build=$1
work=$(mktemp -d)
# The wizard ends in order on SIGTERM, writing its settings: waited for.
trap '{ kill "${pid:-0}" 2>/dev/null && wait "$pid"; } || true; rm -rf "$work"' EXIT

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
ini=$XDG_CONFIG_HOME/quillane/Quillane.ini
QT_QPA_PLATFORM=offscreen "$prefix/bin/quillane" &
pid=$!
for _ in $(seq 100); do
  grep -q '^ButtonCheck=1' "$ini" 2>/dev/null && break
  sleep 0.2
done

fail() { echo "FAIL: $*" >&2; exit 1; }
kill -0 "$pid" 2>/dev/null || fail "the installed wizard did not stay open"
grep -qx 'PDFCheck=1' "$ini" || fail "manual not found: $(grep PDF "$ini" || true)"
grep -qx 'FrameCheck=1' "$ini" || fail "frames not found"
grep -qx "CurDirName=$prefix/share/quillane/" "$ini" || fail "data folder: $(grep CurDirName "$ini")"
data=$prefix/share/quillane
for part in Frame/Big/f00_フレームなし.bmp Frame/Middle/f00_フレームなし.bmp \
  Stamp/Big/s00_スタンプなし.bmp Stamp/Middle/s00_スタンプなし.bmp; do
  [[ -f $data/$part ]] || fail "compose part $part not installed"
done
(( $(ls "$data/Frame/Big" | wc -l) >= 9 && $(ls "$data/Stamp/Big" | wc -l) >= 13 )) ||
  fail "too few frames or stamps installed"
grep -qx 'Exec=quillane' "$prefix/share/applications/quillane.desktop" || fail "no menu entry"
for size in 16 22 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/quillane.png
  [[ $(identify -format '%wx%h' "$icon" 2>/dev/null) == "${size}x${size}" ]] || fail "no ${size}px icon"
done
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/quillane.svg" || fail "no SVG icon"
hints=$(desktop-file-validate "$prefix/share/applications/quillane.desktop") || fail "menu entry: $hints"
[[ -z $hints ]] || fail "menu entry: $hints"
appstreamcli validate --no-net --pedantic --no-color \
  "$prefix"/share/metainfo/*.metainfo.xml >/dev/null || fail "metainfo invalid"
[[ -x $prefix/bin/quillane-cli ]] || fail "no quillane-cli"
echo "installed wizard starts from $prefix and finds its data"

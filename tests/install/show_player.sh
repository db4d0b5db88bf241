#!/usr/bin/env bash
# Starts the installed player on the current display, waits for its window
# and checks that it loaded the run time and the control module from the
# install tree. Usage: show_player.sh <player> <installed libdir>
set -euo pipefail
player=$1 libdir=$2

log=$(mktemp)
"$player" >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -f "$log"' EXIT

if ! timeout 120 xdotool search --sync --onlyvisible --name '^Tambrel$' >/dev/null; then
  echo "no visible window named Tambrel within 120 s" >&2
  cat "$log" >&2
  exit 1
fi
kill -0 "$pid" || { echo "the player exited" >&2; exit 1; }
for lib in "$libdir/libformsrt.so.1.0.0" "$libdir/formsrt/libzykScroller.so"; do
  if ! grep -qF "$lib" "/proc/$pid/maps"; then
    echo "the player did not load $lib; it loaded:" >&2
    grep -E 'formsrt|zykScroller' "/proc/$pid/maps" | awk '{ print $6 }' | sort -u >&2
    exit 1
  fi
done
echo "the installed player showed its window"

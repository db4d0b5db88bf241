#!/usr/bin/env bash
# Starts the installed player on the current display, waits for its window
# and checks that it loaded the run time and the control module from the
# install tree, and that the window's class is the one its desktop entry
# names, so docks group the window with the entry.
# Usage: show_player.sh <player> <installed libdir> <desktop entry>
set -euo pipefail
player=$1 libdir=$2 entry=$3

log=$(mktemp)
"$player" >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -f "$log"' EXIT

if ! window=$(timeout 120 xdotool search --sync --onlyvisible --name '^Tambrel$' | head -n 1); then
  echo "no visible window named Tambrel within 120 s" >&2
  cat "$log" >&2
  exit 1
fi
kill -0 "$pid" || { echo "the player exited" >&2; exit 1; }
for lib in "$libdir/libformsrt.so.2.0.0" "$libdir/formsrt/libzykScroller.so"; do
  if ! grep -qF "$lib" "/proc/$pid/maps"; then
    echo "the player did not load $lib; it loaded:" >&2
    grep -E 'formsrt|zykScroller' "/proc/$pid/maps" | awk '{ print $6 }' | sort -u >&2
    exit 1
  fi
done
wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p')
startup_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
if [ -z "$wm_class" ] || [ "$wm_class" != "$startup_class" ]; then
  echo "the window's class \"$wm_class\" is not the desktop entry's \"$startup_class\"" >&2
  exit 1
fi
echo "the installed player showed its window, of class $wm_class"


#!/usr/bin/env bash
# `make run` builds the player and what it loads (the run time, the control
# module, the components, its page and sample songs) and no test or
# benchmark, and hands ARGS to the player, with a display or without.
# Usage: run_target_test.sh <source folder> <build folder> <ninja>
set -euo pipefail
root=${1:?usage: run_target_test.sh <source folder> <build folder> <ninja>}
build=${2:?usage: run_target_test.sh <source folder> <build folder> <ninja>}
ninja=${3:?usage: run_target_test.sh <source folder> <build folder> <ninja>}
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

commands=$("$ninja" -C "$build" -t commands player)
all=$("$ninja" -C "$build" -t commands all)
echo "make run builds $(wc -l <<<"$commands") steps of make build's $(wc -l <<<"$all")"
for needed in bin/TambrelMM bin/libformsrt.so bin/libzykScroller.so libtambrel_media.a \
  libtambrel_dialogs.a libtambrel_browser.a bin/ondulet.html makesamples; do
  grep -qF -- "$needed" <<<"$commands" || fail "the player target does not build $needed"
done
if built=$(grep -oE '(^| )(-o +)?[^ ]*(tests|bench)/[^ ]*' <<<"$commands" | head -5) && [ -n "$built" ]; then
  fail "the player target builds tests or benchmarks: $built"
fi

goal=$(cd "$root" && make -n run ARGS='song.wav --new')
grep -qE -- '--target player( |$)' <<<"$goal" || fail "make run does not build the player target: $goal"
grep -qxF './scripts/run song.wav --new' <<<"$goal" || fail "make run does not hand ARGS on: $goal"

# Without a display the player still gets the arguments, and its status is
# the run's; scripts/run starts the default build's player.
if [ "$(cd "$build" && pwd)" = "$(cd "$root" && pwd)/build" ]; then
  if out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/scripts/run" --version 2>&1); then
    grep -q '^TambrelMM [0-9]' <<<"$out" || fail "scripts/run did not hand --version on: $out"
  else
    fail "scripts/run --version failed ($?): $out"
  fi
  if env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/scripts/run" --bogus >/dev/null 2>&1; then
    fail "scripts/run --bogus ended with status 0"
  fi
fi

[ "$failures" -eq 0 ]

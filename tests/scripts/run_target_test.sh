#!/usr/bin/env bash
# `make run` builds the player and what it loads (the run time, the control
# module, the components, its page and sample songs) and no test or
# benchmark, and hands ARGS to the player.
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

[ "$failures" -eq 0 ]

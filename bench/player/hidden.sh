#!/usr/bin/env bash
# What the playing player does while nobody can see it, in instructions (a
# count the machine's load does not change): the player under callgrind
# plays the 10-minute file on a virtual display, counted over SECONDS with
# its window shown and again over SECONDS with it unmapped, as a window
# manager minimises it. For each: instructions a second in all, on the
# user-interface thread, and on the other threads (the sound's feed and
# output, which play on). The profiles stay in PROFILES, for callgrind_annotate.
# Usage: bench/player/hidden.sh [build-dir [PROFILES [SECONDS]]]   (valgrind, Xvfb, xdotool).
set -euo pipefail
# shellcheck source=SCRIPTDIR/../lib.sh
source "$(dirname "$0")/../lib.sh"
build=$(realpath "${1:-build}")
profiles=${2:-$(mktemp -d -p /var/tmp hidden.XXXXXX)}
seconds=${3:-8}
mkdir -p "$profiles"
for tool in valgrind callgrind_control callgrind_annotate Xvfb xdotool; do
    command -v "$tool" >/dev/null || { say "$tool is not installed"; exit 1; }
done
xvfb_start
export SDL_AUDIODRIVER=dummy
out=$profiles/callgrind.TambrelMM
# shellcheck disable=SC2046
env $(private_env TambrelMM) valgrind --tool=callgrind --vgdb-prefix="$bench_work/vgdb" \
    --callgrind-out-file="$out" "$build/bin/TambrelMM" "$(media_file song-10min)" \
    >>"$bench_work/TambrelMM.log" 2>&1 </dev/null &
pid=$!
track $pid
wait_window $pid 120 || { say "no window shown: $(tail -5 "$bench_work/TambrelMM.log")"; exit 1; }
sleep 6 # playing, the page's frames all seen once
count() {
    callgrind_control --vgdb-prefix="$bench_work/vgdb" -z $pid >/dev/null
    sleep "$seconds"
    callgrind_control --vgdb-prefix="$bench_work/vgdb" -d "$1" $pid >/dev/null
}
count shown
win=$(xdotool search --onlyvisible --pid $pid | head -1)
xdotool windowunmap --sync "$win"
sleep 1
count minimised
stop_pids $pid
for dump in "$out".*; do
    state=$(sed -n 's/^desc: Trigger: dump //p' "$dump")
    [ -n "$state" ] || continue
    all=$(awk '/^summary:/ {print $2}' "$dump")
    ui=$(callgrind_annotate --inclusive=yes "$dump" 2>/dev/null |
        awk '!found && /main\.cpp:main / {gsub(",", "", $1); ui = $1; found = 1} END {print ui}')
    awk -v s="$state" -v a="$all" -v u="${ui:-0}" -v t="$seconds" 'BEGIN {
        printf "%-9s %10.0f instructions/s, user-interface thread %10.0f, other threads %10.0f\n",
            s, a / t, u / t, (a - u) / t }'
done
say "profiles in $profiles"

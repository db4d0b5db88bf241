#!/usr/bin/env bash
# Wake-ups per second of the wave-audio device's process (bench_media_play
# --idle) at rest: opened and never played, after a song ended, after Stop
# and while paused, beside the device playing and a bare Qt window shown and
# left alone. (run.sh times each play to the output's first frames.)
# Counts the time slices every thread of the process was given
# (/proc/<pid>/task/*/schedstat, third field) over a few seconds.
# Usage: bench/media/idle.sh [build-dir]   (as root; packages: bench.txt).
# Samples on stdout, bench/table.py's format, and their
# medians as notes.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
build=$(realpath "${1:-build}")
harness="$build/bin/bench_media_play"
bare="$build/bin/bench_player_bare"
runs=${BENCH_RUNS:-5}
for prog in "$harness" "$bare"; do
    [ -x "$prog" ] || { say "build $(basename "$prog") in $build first"; exit 1; }
done
rest=4 # seconds the harness rests in each state; the last 3 are counted

w=$bench_work
python3 "$bench_dir/audio.py" song "$w/song.wav" 60
pulse_start
# Straight to the sound server, as on a desktop (SDL only where a driver is named).
unset SDL_AUDIODRIVER

slices() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $3} END {printf "%.0f", s}'; }
# wakeups_per_s PID SECONDS
wakeups_per_s() {
    local s0 s1
    s0=$(slices "$1")
    sleep "$2"
    s1=$(slices "$1")
    awk -v n=$((s1 - s0)) -v t="$2" 'BEGIN {printf "%.1f", n / t}'
}

for _ in $(seq "$runs"); do
    say "media idle: device at rest"
    coproc idle { exec "$harness" --idle "$rest" "$w/song.wav"; }
    pid=$idle_PID
    track "$pid"
    while read -r state <&"${idle[0]}"; do
        sleep 1
        sample idle_wakeups_per_s "device $state" "$(wakeups_per_s "$pid" 2.5)" | tee -a "$w/samples"
    done
    wait "$pid" || { say "bench_media_play --idle failed"; exit 1; }
    untrack "$pid"
done

xvfb_start
for _ in $(seq "$runs"); do
    say "media idle: a bare Qt window"
    "$bare" >/dev/null 2>&1 &
    pid=$!
    track $pid
    wait_window $pid || { say "the bare window did not show"; exit 1; }
    sleep 1
    sample idle_wakeups_per_s "bare Qt window" "$(wakeups_per_s $pid 2.5)" | tee -a "$w/samples"
    stop_pids $pid
done

# The medians, under the samples.
cut -f3 "$w/samples" | sort -u | while read -r who; do
    awk -F'\t' -v k="$who" '$3 == k {print $4}' "$w/samples" | sort -n |
        awk -v k="$who" '{a[NR] = $1} END {
            m = NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2
            printf "N\t%s: %.1f wake-ups/s (median of %d)\n", k, m, NR
        }'
done
